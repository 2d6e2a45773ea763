#pragma once
#include <cstdint>

class CCore;
class CFamilyRegistry;
class CXPArchive;
struct SSystemImage;

// Reads a system file of versions 0 to 4 into an image of its own, building
// each device through the family that registered its model code. Nothing
// outside the image is touched, so a file that fails costs the user nothing.
class CSystemFileReader
{
public:
    enum class EResult { Read, TooNew, Damaged };

    // The devices and racks read are made for owner, as the system's are.
    CSystemFileReader(CCore& owner, const CFamilyRegistry& registry) : m_owner(owner), m_registry(registry) {}

    // version is the file's, also when it is too new to read. Anything but
    // Read leaves the image part read: it is to be thrown away whole.
    EResult Read(CXPArchive& ar, SSystemImage& image, uint32_t& version) const;

private:
    CCore& m_owner;
    const CFamilyRegistry& m_registry;
};
