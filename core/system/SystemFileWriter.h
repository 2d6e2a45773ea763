#pragma once

class CSystemModel;
class CXPArchive;

// Writes a system as a file of version 4 with every part.
class CSystemFileWriter
{
public:
    explicit CSystemFileWriter(const CSystemModel& model) : m_model(model) {}

    // False when a record or the archive failed; what was written is then
    // not a file to keep.
    bool Write(CXPArchive& ar) const;

private:
    const CSystemModel& m_model;
};
