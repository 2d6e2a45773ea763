// Settings blocks, the two directions of synchronisation, the local recall
// and the reply count.
#include "devices/proc4x8/Processor4x8Device.h"

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/SelvaBlockCodec.h"

namespace {

// Encodes settings into block messages, queues complete slots, copies a stored preset over the
// current settings and reports loading progress. In the queueing functions preset 0 means the
// current settings and 1 to kPresetCount mean stored slots, whereas the recall functions take the
// zero-based slot itself. QueuePresetSlot sends the blocks in a fixed order and the FIR set after
// them.
constexpr uint32_t kBlockTimeoutUdp = 60;
constexpr uint32_t kBlockTimeoutUsb = 150;
constexpr uint32_t kMatrixBlockTimeoutUsb = 250;
constexpr int32_t kLoadProgressParameter = 38;
constexpr uint32_t kSettingsBlocks = 5;
// The order in which the device takes a slot's blocks.
constexpr int kSlotOrder[] = {CProcessor4x8Device::kHeaderBlock, 0, 1, 3, 4, 2};

} // namespace

// The preset number is one above the array index: preset 5 reads m_presetSettings[4]. A number out
// of range or an unknown block gives null, which callers must expect.
std::unique_ptr<CMessage> CProcessor4x8Device::BuildBlockMessage(int preset, int block)
{
    if (preset < 0 || preset > kPresetCount)
        return nullptr;
    const bool current = preset == 0;
    std::vector<uint8_t> payload;
    // The header travels under its own command; the numbered blocks keep this default.
    int32_t command = kBlockCommand;
    if (block == kHeaderBlock) {
        command = kHeaderCommand;
        payload = CSelvaBlockCodec::BuildHeaderPayload(
            static_cast<uint32_t>(preset), current ? m_currentHeader : m_presetHeaders[preset - 1]);
    } else if (CSelvaBlockCodec::IsBlock(block)) {
        payload = CSelvaBlockCodec::BuildBlockPayload(static_cast<uint32_t>(preset),
                                                      current ? *m_current : m_presetSettings[preset - 1], block);
    } else {
        return nullptr;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    // Over USB block 2 gets 250 instead of 150. Without a USB handle all blocks share one timeout.
    if (GetUsbHandle())
        message->SetTimeout(block == 2 ? kMatrixBlockTimeoutUsb : kBlockTimeoutUsb);
    else
        message->SetTimeout(kBlockTimeoutUdp);
    return message;
}

// The preset is not checked here, and preset - 1 indexes the arrays directly, so callers must pass
// 0 to kPresetCount as QueuePresetSlot does.
void CProcessor4x8Device::QueueFirSet(int preset)
{
    const bool current = preset == 0;
    const CSelvaPresetHeader& header = current ? m_currentHeader : m_presetHeaders[preset - 1];
    const CSelvaSettings& settings = current ? *m_current : m_presetSettings[preset - 1];
    // Mode 0 still sends something: an explicit off, rather than silence that would leave the
    // device's FIR state untouched.
    if (header.firMode != 0)
        UploadFirConfig(header.firMode, header.firMask, settings.firCoefficients, header.firOptions, header.firDelays,
                        settings.firNames, preset);
    else
        SendFirOff(preset);
}

uint32_t CProcessor4x8Device::SlotTransferSteps(const CSelvaPresetHeader& header)
{
    // Neither the FIR set nor FIR off goes to firmware without FIR.
    const uint32_t fir = SupportsFir() ? PresetFiles4x8::FirTransferSteps(header.firMode, header.firMask) : 0;
    return kSettingsBlocks + fir;
}

void CProcessor4x8Device::QueuePresetSlot(int preset)
{
    if (preset < 0 || preset > kPresetCount)
        return;
    for (int block : kSlotOrder)
        QueueMessage(BuildBlockMessage(preset, block));
    QueueFirSet(preset);
}

void CProcessor4x8Device::QueueCurrentSettings()
{
    // QueuePresetSlot takes no lock itself, so it is taken here to keep the settings steady while
    // all blocks are encoded.
    CScopedLock lock(*this);
    QueuePresetSlot(0);
}

void CProcessor4x8Device::CopyStoredPresetForRecall(int slot)
{
    // The stored preset's own flags steer both copies, so settings and header follow the same
    // choice. The slot must be a valid zero-based index.
    const CSelvaPresetHeader& header = m_presetHeaders[slot];
    m_current->CopyForRecall(m_presetSettings[slot], header.recallFlags);
    m_currentHeader.CopyForRecall(header, header.recallFlags);
}

void CProcessor4x8Device::TakeStoredPresetForRecall(int slot)
{
    CopyStoredPresetForRecall(slot);
    // Done after the copy so that the mute lands on the recalled gains. The keep flag in the
    // stored header leaves them as recalled.
    if ((m_presetHeaders[slot].recallFlags & RecallFlag::kKeepOutputMutes) == 0)
        MuteOutputs(m_current->gains);
}

void CProcessor4x8Device::CountReply()
{
    if (!IsLoading())
        return;
    CDevice::CountReply();
    const uint32_t expected = GetExpectedReplies();
    if (!GetBuiltControlPanel() || !GetCore() || expected == 0)
        return;
    // The product is formed in 64 bits so that large counts cannot overflow, and the division
    // truncates: 3 of 8 replies give 37. The zero test above guards the division.
    const auto percent = static_cast<int32_t>(uint64_t{GetReceivedReplies()} * 100 / expected);
    const CParameterValue progress(CParameterAddress(GetId(), kDeviceLevelChannel, 0, kLoadProgressParameter, 0, 0),
                                   percent, ValueKind::Enumeration);
    // The replies are counted on the I/O thread; the panels are told on theirs.
    auto notify = [progress](CDevice& device) {
        if (device.GetCore())
            device.GetCore()->NotifyParameterChanged(progress);
    };
    if (GetCore()->IsIoThread())
        PostHandOver(std::move(notify));
    else
        notify(*this);
}
