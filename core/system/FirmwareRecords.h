#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/CString.h"

// How a product line's files store their header.
enum class EFirmwareHeader {
    BitReversed, // every byte with its bit order reversed
    AsStored,    // the magic tested as stored, the version read without reversing
};

// A product line of firmware files, known by the prefix of the file names.
struct SFirmwareLine {
    CString prefix; // case-sensitive
    EFirmwareHeader header = EFirmwareHeader::BitReversed;
};

// The newest firmware file of each product line the families registered,
// found in the firmware folder.
class CFirmwareRecords
{
public:
    struct Record
    {
        CString path; // empty when none was found
        uint32_t version = 0;
    };

    static constexpr std::size_t kHeaderSize = 30;
    static constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

    // A line without a prefix is dropped: it would claim every file.
    explicit CFirmwareRecords(std::vector<SFirmwareLine> lines = {});

    // The folder named "Firmware" beside the executable.
    static CString GetDefaultFolder();
    // The version in a firmware file's header, whose bytes are stored with
    // their bit order reversed; 0 when the file cannot be read, is shorter
    // than the header or its magic does not match.
    static uint32_t ReadFirmwareVersion(const CString& path);
    // The same for a file whose header bytes are kept as they are.
    static uint32_t ReadStoredFirmwareVersion(const CString& path);
    static uint32_t ReadFirmwareVersion(const CString& path, EFirmwareHeader header);
    // The same of a header in memory (length: the bytes there are).
    static uint32_t VersionOfHeader(const uint8_t* header, std::size_t length, EFirmwareHeader rule);

    // The first line whose prefix the file name starts with, or kNoLine.
    std::size_t FindLine(const CString& fileName) const;
    const std::vector<SFirmwareLine>& GetLines() const { return m_lines; }

    // Forgets every record, then keeps per line the file of the highest
    // version in the folder; of equal versions the first by name stays. A
    // missing folder leaves every record empty.
    void Scan(const CString& folder);

    // How the line's files store their header; reversed for a line nobody
    // registered.
    EFirmwareHeader HeaderOf(const CString& prefix) const;
    // By the line's prefix; an empty record for a line nobody registered.
    const Record& Get(const CString& prefix) const;
    uint32_t GetVersion(const CString& prefix) const { return Get(prefix).version; }
    const CString& GetPath(const CString& prefix) const { return Get(prefix).path; }

private:
    std::vector<SFirmwareLine> m_lines;
    std::vector<Record> m_records; // one per line
};
