/*
 * Gives the device families their model groups, queue order, access test and firmware upload. The
 * upload is driven by replies: StartFirmwareUpload loads the file and queues the start message,
 * then OnFirmwareUploadReply answers each accepted reply with the next chunk and, once the chunks
 * are used up, with the closing messages. Both work on the device's one firmware file object,
 * which keeps the position between replies. Keep-alives are suspended at the start, so each path
 * that ends the upload has to resume them.
 */
#include "core/system/DSPDevice.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"

namespace {

// An inclusive range of model codes.
struct SModelRange {
    int32_t first;
    int32_t last;
};

// Both ends count: {208, 209} matches 208 and 209 but not 210. A single code is written as a range
// with equal ends.
bool InGroup(int32_t modelCode, std::initializer_list<SModelRange> group)
{
    return std::any_of(group.begin(), group.end(),
                       [&](const SModelRange& r) { return modelCode >= r.first && modelCode <= r.last; });
}

constexpr uint32_t kFirmwareChunkSize = 512;
constexpr uint32_t kFirmwareStartTag = 7;
constexpr uint32_t kFirmwareTimeoutUsb = 500;
// Progress is counted in hundredths of a percent, so 10000 stands for 100 %.
constexpr uint32_t kFirmwareDone = 10000;
// Below done, so that a short last chunk's progress past 100 % does not say so.
constexpr uint32_t kFirmwareProgressMax = 9999;

} // namespace

CDSPDevice::CDSPDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                       const CMacAddress& mac)
    : CDevice(core, modelCode, deviceId, name, mac)
{
}

bool CDSPDevice::ObjectQuery()
{
    return false;
}

void CDSPDevice::SendGlobalToggle(uint32_t value)
{
    CScopedLock lock(*this);
    // Only the low byte is sent: a value of 0x101 goes out as 1.
    QueueMessage(std::make_unique<CMessage>(0, Command::GlobalMute, value & 0xFFu));
}

void CDSPDevice::QueueProcessorMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    // Runs before the new message is placed, so that it cannot be removed by its own header and
    // its position is chosen in the queue that remains.
    RemoveReplaceable(*message);
    // Both parts must match: the same command with another target gets no exemption and still goes
    // second during loading.
    const bool settingsBlock =
        message->GetTarget() == -1 && message->GetCommand() == Command::PresetSettingsBlock;
    if (IsLoading() && !settingsBlock)
        InsertSecondInQueue(std::move(message));
    else
        AppendToQueue(std::move(message));
}

void CDSPDevice::QueueWallPanelMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    RemoveReplaceable(*message);
    AppendToQueue(std::move(message));
}

bool CDSPDevice::IsVellBrandModel(int32_t m)
{
    return InGroup(m, {{201, 201}, {208, 209}, {219, 219}, {223, 223}, {226, 226}, {301, 302}, {311, 312},
                       {319, 319}, {501, 504}, {508, 508}});
}

bool CDSPDevice::IsOemBrandAModel(int32_t m)
{
    return InGroup(m, {{202, 203}, {206, 207}, {217, 217}, {225, 225}, {228, 228}, {305, 306}, {313, 314},
                       {511, 514}, {521, 524}});
}

// This group cuts across the brands, and each code in it is also in a brand group: 206 in A, 230
// in B, 221 in Quorvale.
bool CDSPDevice::IsAmplifierModel(int32_t m)
{
    return InGroup(m, {{206, 207}, {210, 211}, {213, 214}, {221, 222}, {225, 225}, {228, 228}, {230, 233},
                       {236, 237}, {242, 243}, {511, 514}, {521, 526}});
}

bool CDSPDevice::IsOemBrandBModel(int32_t m)
{
    return InGroup(m, {{204, 205}, {210, 211}, {227, 227}, {230, 231}, {315, 316}});
}

bool CDSPDevice::IsOemBrandCModel(int32_t m)
{
    return InGroup(m, {{213, 215}, {218, 218}, {232, 234}, {303, 304}});
}

bool CDSPDevice::IsOemBrandDModel(int32_t m)
{
    return InGroup(m, {{241, 243}, {505, 507}, {525, 526}});
}

bool CDSPDevice::IsOemBrandEModel(int32_t m)
{
    return m == 320;
}

bool CDSPDevice::IsOemBrandFModel(int32_t m)
{
    return m == 235;
}

bool CDSPDevice::IsQuorvaleBrandModel(int32_t m)
{
    return InGroup(m, {{220, 222}, {236, 238}, {318, 318}});
}

bool CDSPDevice::IsOemBrandGModel(int32_t m)
{
    return InGroup(m, {{239, 240}, {317, 317}});
}

// With the device locked, a lock word of 0x21234 and access bits of 0x4, asking for 0x4 gives
// true. A lock word of 0x01234 lacks the flag and gives false whatever the access bits are.
bool CDSPDevice::IsAccessRestricted(uint32_t accessBits)
{
    return IsLocked() && (GetLockWord() & LockWord::kRestrictedAccess) != 0 && (GetAccessBits() & accessBits) != 0;
}

// Zero leaves the restricted-access flag clear, so a family that does not override this is never
// restricted, even when locked.
uint32_t CDSPDevice::GetLockWord() const
{
    return 0;
}

uint32_t CDSPDevice::GetAccessBits() const
{
    return 0;
}

bool CDSPDevice::StartFirmwareUpload(const CString& path, const CString& line, uint32_t startTimeout)
{
    // The line is named by the file, not by a folder on its way, and the
    // header must be a firmware header of that line.
    const CString fileName = std::filesystem::path(path).filename().wstring();
    bool compatible = false;
    // Without a core there are no records to compare with, and the file is refused as
    // incompatible.
    if (CCore* core = GetCore()) {
        const CFirmwareRecords& records = core->GetFirmwareRecords();
        const std::size_t found = records.FindLine(fileName);
        // The kNoLine test must come first, as it keeps the result from being used as an index. A
        // header version of 0 counts as no match.
        compatible = found != CFirmwareRecords::kNoLine && records.GetLines()[found].prefix == line &&
                     CFirmwareRecords::ReadFirmwareVersion(path, records.GetLines()[found].header) != 0;
    }
    if (!compatible) {
        CCore::ShowMessageBox("Error : Incompatible firmware file, aborting", false);
        return false;
    }
    // Taken only after the compatibility check, so the warning box is not shown with the device
    // mutex held.
    CScopedLock lock(*this);
    SuspendKeepAlives(true);
    CFirmwareFile& file = GetFirmwareFile();
    if (!file.Load(path, kFirmwareChunkSize)) {
        SuspendKeepAlives(false);
        return false;
    }
    // Two little-endian words: for a file of 1300 bytes the payload is 14 05 00 00 07 00 00 00.
    uint8_t payload[8];
    PutU32LE(payload, file.GetLength());
    PutU32LE(payload + 4, kFirmwareStartTag);
    auto message = std::make_unique<CMessage>(-1, 0, Command::FirmwareStart, sizeof payload, payload);
    message->SetTimeout(startTimeout);
    QueueMessage(std::move(message));
    return true;
}

void CDSPDevice::OnFirmwareUploadReply(int32_t command, const uint8_t* payload)
{
    CFirmwareFile& file = GetFirmwareFile();
    CMessageWindowInterface* window = GetFirmwareWindow();
    const uint32_t chunkTimeout = GetUsbHandle() ? kFirmwareTimeoutUsb : CMessage::kDefaultTimeout;
    // Handled before the payload is read, because this reply carries no status word to check.
    if (command == Command::FirmwareFinished) {
        QueueMessage(std::make_unique<CMessage>(-1, 0, Command::FirmwareComplete, 0u, false));
        if (window)
            window->PostMessage(UWM_FIRMWARE_PROGRESS, kFirmwareDone, 0);
        SuspendKeepAlives(false);
        return;
    }
    // Other commands must leave here, since the next step reads four bytes of payload as a status.
    if (command != Command::FirmwareStart && command != Command::FirmwareChunk)
        return;
    if (const uint32_t status = GetU32LE(payload); status != 0) {
        // The device will take no more of this file: waiting on would leave
        // the dialog open and the connection without keep-alives.
        SuspendKeepAlives(false);
        if (window)
            window->PostMessage(UWM_FIRMWARE_FAILED, status, 0);
        return;
    }
    // An unloaded file counts as exhausted too, so NextChunk is not called on it.
    const bool exhausted = file.IsLastChunkSent() || !file.IsLoaded();
    uint32_t size = 0;
    const uint8_t* chunk = exhausted ? nullptr : file.NextChunk(size);
    if (chunk) {
        // Read after NextChunk, so the count already includes this chunk and the index is one
        // less.
        const auto index = static_cast<int32_t>(file.GetChunksSent() - 1);
        auto message = std::make_unique<CMessage>(-1, index, Command::FirmwareChunk, size, chunk);
        message->SetTimeout(chunkTimeout);
        QueueMessage(std::move(message));
        // 42.5 % is posted as 4250, while 100 % is held at 9999; the full 10000 is posted only on
        // the reply to FirmwareFinished.
        if (window)
            window->PostMessage(UWM_FIRMWARE_PROGRESS,
                                std::min(static_cast<uint32_t>(file.GetPercent() * 100.0f), kFirmwareProgressMax), 0);
    } else if (command == Command::FirmwareChunk) {
        // Reached when the last chunk has been acknowledged; the reply to this message leads to
        // the completion branch above.
        auto message = std::make_unique<CMessage>(-1, 0, Command::FirmwareFinished, 0u, true);
        message->SetTimeout(chunkTimeout);
        QueueMessage(std::move(message));
    }
}
