#pragma once
#include <cstddef>

class CSystemModel;
class CXPArchive;

// Writes a system as a file of version 4 with every part, and only one that
// the reader takes again.
class CSystemFileWriter
{
public:
    enum class EResult { Written, TooLarge, Failed };

    // maxSize counts every byte of the file, the archive's version included.
    CSystemFileWriter(const CSystemModel& model, std::size_t maxSize) : m_model(model), m_maxSize(maxSize) {}

    // TooLarge: more devices than a file may hold, or more than maxSize bytes
    // (writing stops soon after); Failed: a record or the archive failed.
    // Either way what was written is not a file to keep.
    EResult Write(CXPArchive& ar) const;

private:
    const CSystemModel& m_model;
    std::size_t m_maxSize;
};
