// The links between the 16 outputs: the linking dialog, the masks and
// names sent to the device, and the copies that make a group alike.
#include <algorithm>
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaLinkingDlg.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/WizardPageDialogView.h"
#include "platform/MessageBox.h"

namespace {

constexpr uint32_t kLinkTimeout = 50;
constexpr std::size_t kNamesSize = CQuentaDevice::kOutputs * CQuentaPresetHeader::kOutputNameSize;
// The length word counts the names and the mode byte.
constexpr uint32_t kNamesLength = kNamesSize + 1;
// The delays travel in block 0; the outputs' EQ, crossover, gains and
// limiters in blocks 6-9.
constexpr int kLinkCopyBlocks[] = {0, 6, 7, 8, 9};

// Shared by the mask and name messages, so that both get the same timeout.
std::unique_ptr<CMessage> LinkMessage(int32_t command, const uint8_t* payload, uint32_t length)
{
    auto message = std::make_unique<CMessage>(-1, 0, command, length, payload);
    message->SetTimeout(kLinkTimeout);
    return message;
}

std::unique_ptr<CMessage> LinkMasksMessage(const CQuentaPresetHeader& header)
{
    // One 32-bit word per output, 64 bytes in all; bit j of word o links output o to output j.
    uint8_t payload[4 * CQuentaDevice::kOutputs];
    for (int o = 0; o < CQuentaDevice::kOutputs; ++o)
        PutU32LE(payload + 4 * o, header.linkMasks[o]);
    return LinkMessage(Command::ChannelLinkMasks, payload, sizeof payload);
}

} // namespace

void CQuentaDevice::RunLinkingDialog()
{
    // The page starts from the present masks. Its OnOK runs only after the modal view has closed
    // with IDOK; any other result skips it.
    CQuentaLinkingDlg page(*this, m_currentHeader.linkMasks);
    CWizardPageDialogView view(page);
    if (view.DoModal() == IDOK)
        page.OnOK();
}

// Changes only the settings held in m_current; sending them is left to the caller. Cross-points
// and input gains are not copied. An index out of range, or a copy onto itself, does nothing.
void CQuentaDevice::CopyOutputSettings(int from, int to)
{
    if (from < 0 || from >= kOutputs || to < 0 || to >= kOutputs || from == to)
        return;
    CQuentaSettings& s = *m_current;
    s.outputGains[to] = s.outputGains[from];
    s.delays[to] = s.delays[from];
    for (int b = 0; b < CQuentaSettings::kBands; ++b)
        s.bands[CQuentaSettings::Band(to, b)] = s.bands[CQuentaSettings::Band(from, b)];
    s.highPass[to] = s.highPass[from];
    s.lowPass[to] = s.lowPass[from];
    // Assignment keeps the limiter's own reference level.
    s.limiters[to] = s.limiters[from];
    s.offsetGains[to] = s.offsetGains[from];
}

void CQuentaDevice::SetOutputLinks(const std::array<uint32_t, kOutputs>& masks)
{
    {
        // One hold of the lock covers the new masks, the copies and the queueing; it ends with
        // this block, before the panel is refreshed.
        CScopedLock lock(*this);
        // With fewer channels than 16, only the masks of those present are replaced. With 8
        // channels, masks 8-15 keep their old values, yet they are still sent and still take part
        // in the copying below.
        const int outputs = std::min(GetNumChannels(), static_cast<int>(kOutputs));
        for (int o = 0; o < outputs; ++o)
            m_currentHeader.linkMasks[o] = masks[o];
        QueueMessage(LinkMasksMessage(m_currentHeader));
        for (int o = 0; o < kOutputs; ++o) {
            // With outputs 2 and 5 linked, both masks are 0x24. Output 2 has no lower bit set and
            // copies to 5; output 5 finds 0x24 & 0x1F = 4 and is skipped. An empty mask passes the
            // test but copies nothing.
            const uint32_t mask = m_currentHeader.linkMasks[o];
            // Only a group's lowest output gives.
            if ((mask & ((1u << o) - 1)) != 0)
                continue;
            for (int j = o + 1; j < kOutputs; ++j)
                if (mask >> j & 1)
                    CopyOutputSettings(o, j);
        }
        // Has to follow the copy loop, as blocks built earlier would carry the settings from
        // before the copies.
        for (int block : kLinkCopyBlocks)
            QueueMessage(BuildBlockMessage(0, block));
    }
    // The hooks may be null, in which case there is no view to set again.
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->SetView(hooks->GetView());
    RedrawWithEqGraphs();
}

void CQuentaDevice::SendOutputNames()
{
    // The length word comes first, then 16 name fields of fixed size, then the mode byte. The
    // length word does not count itself, so it is 4 less than the size of the payload.
    uint8_t payload[4 + kNamesSize + 1];
    PutU32LE(payload, kNamesLength);
    for (int o = 0; o < kOutputs; ++o)
        std::memcpy(payload + 4 + o * CQuentaPresetHeader::kOutputNameSize, m_currentHeader.outputNames[o].data(),
                    CQuentaPresetHeader::kOutputNameSize);
    payload[4 + kNamesSize] = m_currentHeader.modeByte;
    CScopedLock lock(*this);
    // Names are queued before masks, both under one hold of the lock.
    QueueMessage(LinkMessage(Command::ChannelNames, payload, sizeof payload));
    QueueMessage(LinkMasksMessage(m_currentHeader));
}
