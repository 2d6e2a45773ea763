/*
 * Keeps a button's label and command in fixed-size byte fields and saves those fields whole,
 * padding included. The string accessors translate between the fields and ordinary strings,
 * cutting what does not fit. A new button starts with the process-wide default address and port,
 * which loading its record then replaces.
 */
#include "core/codec/RemoteIPCommandItemData.h"

#include <algorithm>
#include <atomic>

#include "core/codec/VersionedRecord.h"

namespace {

// 192.168.1.100, port 1992.
std::atomic<uint32_t> g_defaultAddress{0xC0A80164u};
std::atomic<uint32_t> g_defaultPort{1992u};

} // namespace

CRemoteIPCommandItemData::CRemoteIPCommandItemData()
    : ipAddress(g_defaultAddress.load()), port(g_defaultPort.load())
{
    SetLabel("Button");
}

// Affects only buttons constructed afterwards; existing ones copied the defaults when they were
// made.
void CRemoteIPCommandItemData::SetDefaultTarget(uint32_t address, uint32_t newPort)
{
    g_defaultAddress = address;
    g_defaultPort = newPort;
}

std::string CRemoteIPCommandItemData::GetLabel() const
{
    // A label read from an image may fill all 16 bytes without a zero; the search then ends at the
    // end of the field and all 16 are returned.
    const auto end = std::find(m_label.begin(), m_label.end(), uint8_t{0});
    return std::string(m_label.begin(), end);
}

void CRemoteIPCommandItemData::SetLabel(const std::string& label)
{
    // Clearing first removes the rest of a longer old label. At most 15 bytes are copied, so the
    // last one stays zero: a 20-byte name keeps its first 15.
    m_label.fill(0);
    const size_t n = std::min<size_t>(label.size(), kLabelSize - 1);
    std::copy_n(label.begin(), n, m_label.begin());
}

std::string CRemoteIPCommandItemData::GetCommand() const
{
    // The stored length sets the end, not a zero byte, so a command may contain zeros.
    const uint32_t n = std::min(m_commandLength, kCommandCapacity);
    return std::string(m_command.begin(), m_command.begin() + n);
}

void CRemoteIPCommandItemData::SetCommand(const std::string& command)
{
    m_command.fill(0);
    // Set before the copy, which uses it as its count. A command of 350 bytes is stored as 300.
    m_commandLength = static_cast<uint32_t>(std::min<size_t>(command.size(), kCommandCapacity));
    std::copy_n(command.begin(), m_commandLength, m_command.begin());
}

bool CRemoteIPCommandItemData::Serialize(CXPArchive& ar)
{
    if (!CRemoteControlItemData::Serialize(ar) || !SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteInt(format);
        // Neither field has a size in front of it, so their sizes are part of the format. From the
        // format word to the protocol the record always takes 4 + 16 + 300 + 4 * 4 = 336 bytes.
        ar.Write(m_label.data(), m_label.size());
        ar.Write(m_command.data(), m_command.size());
        ar.WriteInt(m_commandLength);
        ar.WriteInt(ipAddress);
        ar.WriteInt(port);
        ar.WriteInt(protocol);
        return ar.IsGood();
    }
    int32_t readFormat = 0;
    std::array<uint8_t, kLabelSize> label{};
    std::array<uint8_t, kCommandCapacity> command{};
    uint32_t length = 0, address = 0, readPort = 0;
    int32_t readProtocol = 0;
    if (!ar.ReadInt(readFormat))
        return false;
    for (uint8_t& b : label)
        if (!ar.ReadByte(b))
            return false;
    for (uint8_t& b : command)
        if (!ar.ReadByte(b))
            return false;
    if (!(ar.ReadInt(length) && ar.ReadInt(address) && ar.ReadInt(readPort) && ar.ReadInt(readProtocol)))
        return false;
    // The length says how much of the command field a device sends on.
    if (length > kCommandCapacity)
        return false;
    // Nothing can fail from here on, so these fields change together or not at all. A length of
    // exactly 300 gets this far, 301 does not.
    format = readFormat;
    m_label = label;
    m_command = command;
    m_commandLength = length;
    ipAddress = address;
    port = readPort;
    protocol = readProtocol;
    return true;
}
