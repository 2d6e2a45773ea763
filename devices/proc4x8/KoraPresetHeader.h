#pragma once
#include "devices/proc4x8/PresetHeader4x8.h"

// One first-generation preset's header: the shared 240 bytes and 16 bytes
// that this generation stores as they stand.
class CKoraPresetHeader : public CPresetHeader4x8
{
public:
    static constexpr uint32_t kVersion = 3;

    // Stores version 3 (260 bytes). Loads versions 1 to 3 into a scratch
    // header kept only when whole; version 1 has no links (each channel alone)
    // and keeps the last 16 bytes. Another version changes nothing.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    void LoadFromImage(const uint8_t* image);

    // Takes what a recalled preset brings: everything but the channel names
    // and links of the sides the flags leave out (inputs with 0x2, outputs
    // with 0x8).
    void CopyForRecall(const CKoraPresetHeader& source, uint32_t flags);

    std::array<uint8_t, 16> reserved240{};
};
