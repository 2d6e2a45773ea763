/*
 * Finds, for each product line, the firmware file with the highest version in a folder. Scan lists
 * the folder, matches file names to lines by prefix, reads a version from each matching file's
 * header and keeps the winner. m_records runs parallel to m_lines, so one index serves both. A
 * file that is too short or lacks the magic reads as version 0, which never beats a record.
 */
#include "core/system/FirmwareRecords.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "platform/ExecutablePath.h"

namespace {

constexpr uint8_t kMagic[4] = {0xDE, 0x51, 0xFF, 0x00};
// The magic as a file stores it, every byte bit-reversed.
constexpr uint8_t kStoredMagic[4] = {0x7B, 0x8A, 0xFF, 0x00};
constexpr std::size_t kVersionOffset = 20;

// Swaps the nibbles, then the bit pairs, then neighbouring bits: 0xDE becomes 0xED, then 0xB7,
// then 0x7B.
uint8_t ReverseBits(uint8_t b)
{
    b = static_cast<uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
    return b;
}

// The header as stored, or empty when the file is shorter than the header.
std::vector<uint8_t> ReadHeader(const CString& path)
{
    std::vector<uint8_t> header;
    if (!ReadFileHead(path, CFirmwareRecords::kHeaderSize, header) || header.size() < CFirmwareRecords::kHeaderSize)
        return {};
    return header;
}

} // namespace

uint32_t CFirmwareRecords::VersionOfHeader(const uint8_t* bytes, std::size_t length, EFirmwareHeader rule)
{
    // Must precede any access: a file that could not be read arrives as an empty vector, whose
    // data pointer may be null.
    if (length < kHeaderSize)
        return 0;
    // A copy, since the reversal works in place and the caller's bytes are const.
    std::vector<uint8_t> header(bytes, bytes + kHeaderSize);
    const uint8_t* magic = kStoredMagic;
    if (rule == EFirmwareHeader::BitReversed) {
        for (uint8_t& b : header)
            b = ReverseBits(b);
        magic = kMagic;
    }
    if (!std::equal(magic, magic + 4, header.begin()))
        return 0;
    // Least significant byte first, after any reversal: bytes 01 02 00 00 at the offset give
    // 0x0201, or 513.
    return GetU32LE(header.data() + kVersionOffset);
}

EFirmwareHeader CFirmwareRecords::HeaderOf(const CString& prefix) const
{
    for (const SFirmwareLine& line : m_lines)
        if (line.prefix == prefix)
            return line.header;
    return EFirmwareHeader::BitReversed;
}

CString CFirmwareRecords::GetDefaultFolder()
{
    const std::string folder = platform::GetExecutableFolder();
    if (folder.empty())
        return {};
    return Utf8ToCString(folder + "/Firmware");
}

CFirmwareRecords::CFirmwareRecords(std::vector<SFirmwareLine> lines)
{
    // Every name starts with an empty prefix, so such a line would claim each file that no earlier
    // line matched.
    std::erase_if(lines, [](const SFirmwareLine& line) { return line.prefix.empty(); });
    m_lines = std::move(lines);
    m_records.resize(m_lines.size());
}

std::size_t CFirmwareRecords::FindLine(const CString& fileName) const
{
    // The first fitting prefix wins, so order matters when prefixes overlap: with AB listed before
    // ABC, the file ABC1 goes to AB.
    for (std::size_t line = 0; line < m_lines.size(); ++line)
        if (fileName.starts_with(m_lines[line].prefix))
            return line;
    return kNoLine;
}

const CFirmwareRecords::Record& CFirmwareRecords::Get(const CString& prefix) const
{
    // Static because the caller gets a reference, which has to outlive this call.
    static const Record kNone;
    for (std::size_t line = 0; line < m_lines.size(); ++line)
        if (m_lines[line].prefix == prefix)
            return m_records[line];
    return kNone;
}

uint32_t CFirmwareRecords::ReadFirmwareVersion(const CString& path)
{
    return ReadFirmwareVersion(path, EFirmwareHeader::BitReversed);
}

uint32_t CFirmwareRecords::ReadStoredFirmwareVersion(const CString& path)
{
    return ReadFirmwareVersion(path, EFirmwareHeader::AsStored);
}

uint32_t CFirmwareRecords::ReadFirmwareVersion(const CString& path, EFirmwareHeader header)
{
    const std::vector<uint8_t> bytes = ReadHeader(path);
    return VersionOfHeader(bytes.data(), bytes.size(), header);
}

void CFirmwareRecords::Scan(const CString& folder)
{
    // Cleared before anything can fail, so an unusable folder leaves empty records and not those
    // of the previous scan.
    m_records.assign(m_lines.size(), Record{});
    const std::string native = StringFromCString(folder);
    if (native.empty())
        return;

    // Sorted, so that "the first of equal versions" does not depend on the
    // order in which the file system lists the folder.
    std::vector<std::string> names;
    // With an error code, a missing folder ends the loop at once instead of throwing; a failure
    // midway keeps the names gathered so far.
    std::error_code error;
    for (std::filesystem::directory_iterator it(native, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // Regular files only (links followed): directories are skipped, and so
        // are FIFOs and devices, whose reading could block.
        if (!it->is_regular_file(typeError) || typeError)
            continue;
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());

    const CString separator = folder.ends_with(L'/') ? CString() : CString(L"/");
    for (const std::string& name : names) {
        const CString wideName = Utf8ToCString(name);
        // A name that is not UTF-8 could not be opened again from its record.
        if (StringFromCString(wideName) != name)
            continue;
        const std::size_t line = FindLine(wideName);
        if (line == kNoLine)
            continue;
        const CString path = folder + separator + wideName;
        const uint32_t version = ReadFirmwareVersion(path, m_lines[line].header);
        // Strictly greater, so the earliest name in sorted order keeps its place among equals: of
        // versions 3, 5 and 5, the second file stays.
        if (version > m_records[line].version)
            m_records[line] = Record{path, version};
    }
}
