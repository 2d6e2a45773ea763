#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/CString.h"

// The newest firmware file of each product line found in the firmware
// folder. A line is known by the prefix of the file's name.
class CFirmwareRecords
{
public:
    enum Line : std::size_t { Selva, Paxo, Kora, Loma, Ambra, Fenn, Zepa, Ivra, Cusk, Tessa, Quenta, kLineCount };

    struct Record
    {
        CString path; // empty when none was found
        uint32_t version = 0;
    };

    // Case-sensitive file-name prefixes, by line.
    static constexpr std::array<const wchar_t*, kLineCount> kPrefixes = {
        L"Selva", L"Paxo", L"Kora", L"Loma", L"Ambra", L"Fenn", L"Zepa1", L"Ivra", L"Cusk", L"Tessa", L"Quenta"};
    static constexpr std::size_t kHeaderSize = 30;

    // The folder named "Firmware" beside the executable.
    static CString GetDefaultFolder();
    // The line whose prefix the file name starts with, or kLineCount.
    static Line FindLine(const CString& fileName);
    // The version in a firmware file's header, whose bytes are stored with
    // their bit order reversed; 0 when the file cannot be read, is shorter
    // than the header or its magic does not match.
    static uint32_t ReadFirmwareVersion(const CString& path);
    // Files of the Paxo line keep their header bytes as they are.
    static uint32_t ReadPaxoFirmwareVersion(const CString& path);

    // Forgets every record, then keeps per line the file of the highest
    // version in the folder; of equal versions the first by name stays. A
    // missing folder leaves every record empty.
    void Scan(const CString& folder);

    const Record& Get(Line line) const { return m_records[line]; }
    uint32_t GetVersion(Line line) const { return m_records[line].version; }
    const CString& GetPath(Line line) const { return m_records[line].path; }

private:
    std::array<Record, kLineCount> m_records{};
};
