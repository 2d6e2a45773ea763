// The System page's text, the wall panels' targets, the name messages, the
// remote control file's announcement and the family's disconnect.
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/RemoteFile.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/shared/DeviceNameFrame.h"
#include "devices/shared/InformationText.h"
#include "devices/shared/RemotePresetItems.h"

namespace {

// FillItemEntry stores these numbers as an entry's kind and ItemText picks its wording by the same
// numbers, so both sides must keep to one set.
constexpr int32_t kChannelObject = 0;
constexpr int32_t kLocalMatrixObject = 1;
constexpr int32_t kNetworkMatrixObject = 12;
constexpr int kMatrixInputs = CMirtaSettings::kInputs;
// The first frame of the remote control file transfer: the image's size.
constexpr int32_t kRemoteFileAnnounce = Command::RemoteFileFirst;

} // namespace

std::string CMirtaDevice::GetInformationText()
{
    return InformationText({GetIpAddress(), m_info.mac, m_info.sampleRate, m_info.firmwareVersion, GetSerialNumber(),
                            m_messageErrorCount.load()});
}

std::string CMirtaDevice::GetPresetItemText(int index)
{
    return PresetItemText(GetName(), m_used, index, [this](int slot) { return m_presetHeaders[slot].GetName(); });
}

void CMirtaDevice::GetPresetItems(std::vector<CRemotePresetEntry>& items)
{
    AppendPresetItems(items, m_used, GetMac(), GetId());
}

// Builds the text for gain and mute items alike; the flag changes the error wording and the
// network input's label. The tests run from the channel inward, since every valid text names the
// channel. With gain set, object 12 and input 2 the text ends in "Network In from Channel 3".
std::string CMirtaDevice::ItemText(int32_t channel, int32_t input, int32_t object, bool gain)
{
    std::string text = GetName() + " - ";
    const char* invalid = gain ? "Invalid Gain" : "Invalid Mute";
    if (channel < 0 || channel >= kChannels)
        return text + invalid;
    // A channel's own gain or mute has no source, so this returns before the input is tested and
    // any input value is accepted.
    if (object == kChannelObject)
        return text + GetChannelName(channel);
    if (input < 0 || input >= kMatrixInputs)
        return text + invalid;
    if (object == kLocalMatrixObject)
        return text + GetChannelName(channel) + " - Matrix In from " + GetChannelName(input);
    if (object == kNetworkMatrixObject) {
        // Gains number the network input from 1, while mutes show its name.
        if (gain)
            return text + GetChannelName(channel) + " - Network In from Channel " + std::to_string(input + 1);
        return text + GetChannelName(channel) + " - Network In " + GetNetworkInputName(input);
    }
    return text + invalid;
}

std::string CMirtaDevice::GetGainItemText(int32_t channel, int32_t input, int32_t object)
{
    return ItemText(channel, input, object, true);
}

std::string CMirtaDevice::GetMuteItemText(int32_t channel, int32_t input, int32_t object)
{
    return ItemText(channel, input, object, false);
}

void CMirtaDevice::FillItemEntry(CRemoteItemEntry& entry, int32_t object, int32_t channel, int32_t input) const
{
    entry.mac = GetMac();
    entry.modelCode = GetModelCode();
    entry.kind = object;
    entry.channel = channel;
    entry.source = input;
    entry.value = 0;
    entry.deviceId = GetId();
}

// Appends behind whatever the vector already holds and returns only the number added. A model with
// 2 inputs, 4 outputs and no network channels gives 6 channel entries and 8 cross points when both
// flags are set and outputsOnly is not.
int CMirtaDevice::AppendItems(std::vector<CRemoteItemEntry>& items, bool channels, bool outputsOnly,
                              bool crossPoints) const
{
    const std::size_t before = items.size();
    const int inputs = m_model.inputs;
    const int outputs = m_model.outputs;
    if (channels) {
        for (int c = 0; c < kChannels; ++c) {
            const bool isInput = c < CMirtaSettings::kInputs;
            // Output channels start at kInputs on every model. One with fewer inputs leaves a gap
            // in the channel numbers, which this test skips.
            const bool present = isInput ? c < inputs : c < CMirtaSettings::kInputs + outputs;
            if (present && (!outputsOnly || !isInput))
                FillItemEntry(items.emplace_back(), kChannelObject, c, 0);
        }
    }
    if (crossPoints) {
        // The output is the outer loop, so the sources of one output stand together. The channel
        // is the output's number in the full layout, the source a plain input index.
        for (int j = 0; j < outputs; ++j)
            for (int k = 0; k < inputs; ++k)
                FillItemEntry(items.emplace_back(), kLocalMatrixObject, CMirtaSettings::kInputs + j, k);
        // The network matrix is square: 4 network channels give 16 entries.
        for (int j = 0; j < m_model.networkChannels; ++j)
            for (int k = 0; k < m_model.networkChannels; ++k)
                FillItemEntry(items.emplace_back(), kNetworkMatrixObject, CMirtaSettings::kInputs + j, k);
    }
    return static_cast<int>(items.size() - before);
}

int CMirtaDevice::GetGainItems(std::vector<CRemoteItemEntry>& items, int filter)
{
    // Filter 0 gives channels and cross points, 1 the output channels alone, 2 the cross points
    // alone. Any other value adds nothing and returns 0.
    return AppendItems(items, filter == 0 || filter == 1, filter == 1, filter == 0 || filter == 2);
}

void CMirtaDevice::GetMuteItems(std::vector<CRemoteItemEntry>& items)
{
    AppendItems(items, true, false, true);
}

void CMirtaDevice::SendDeviceName()
{
    CScopedLock lock(*this);
    QueueMessage(BuildDeviceNameMessage(GetName(), kNameTimeout));
}

void CMirtaDevice::SendChannelNames()
{
    // The frame is a 4-byte length, the names at a fixed stride and one routing mode byte. The
    // length counts the names and the mode byte but not itself, hence kNames + 1.
    constexpr uint32_t kNames = kChannels * CMirtaPresetHeader::kChannelNameSize;
    uint8_t names[4 + kNames + 1] = {};
    PutU32LE(names, kNames + 1);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(names + 4 + c * CMirtaPresetHeader::kChannelNameSize, m_currentHeader.channelNames[c].data(),
                    CMirtaPresetHeader::kChannelNameSize);
    names[4 + kNames] = m_currentHeader.RoutingMode();
    auto namesMessage = std::make_unique<CMessage>(-1, 0, Command::ChannelNames, sizeof names, names);
    namesMessage->SetTimeout(kNameTimeout);
    auto masksMessage = std::make_unique<CMessage>(-1, 0, Command::ChannelLinkMasks, kChannels,
                                                   m_currentHeader.linkMasks.data());
    masksMessage->SetTimeout(kNameTimeout);
    // Both messages are queued under one hold of the mutex, names first, so no other holder can
    // put a message between them.
    CScopedLock lock(*this);
    QueueMessage(std::move(namesMessage));
    QueueMessage(std::move(masksMessage));
}

void CMirtaDevice::UploadRemoteFile()
{
    // The blocks are the image the core built; the header is prepared for
    // this device behind it. The I/O thread reads only these copies.
    std::vector<uint8_t> image;
    std::vector<uint8_t> header;
    if (CCore* core = GetCore()) {
        CRemoteFile& file = core->GetRemoteFile();
        uint32_t length = 0;
        // The block count is not known beforehand: the loop ends at the first block that is
        // missing or has no length.
        for (uint32_t block = 0;; ++block) {
            const auto bytes = file.GetImageBlock(block, length);
            if (!bytes || length == 0)
                break;
            image.insert(image.end(), bytes.get(), bytes.get() + length);
        }
        // The header is prepared only for an image that has content. If the preparation is
        // refused, header stays empty and the upload is still started with it.
        if (!image.empty() && file.PrepareUpload(GetMac())) {
            length = 0;
            if (const auto bytes = file.GetHeaderImage(length))
                header.assign(bytes.get(), bytes.get() + length);
        }
    }
    // The size is read before the image is moved into the transfer, because the announcement below
    // still needs it.
    const auto size = static_cast<uint32_t>(image.size());
    CScopedLock lock(*this);
    // The transfer is set up before its announcement is queued, under the same lock, so it already
    // holds the blocks when the device answers.
    m_transfer.StartUpload(std::move(image), std::move(header));
    QueueMessage(std::make_unique<CMessage>(-1, 0, kRemoteFileAnnounce, size, true));
}

bool CMirtaDevice::HasRemoteFileInfo()
{
    CScopedLock lock(*this);
    return !m_transfer.ReportedInfo().IsEmpty();
}

// Carries out what the transfer decided: its messages are queued in the order given, then a
// finished download is handed over. The image is moved into the closure, which therefore owns it
// for as long as it waits to run.
void CMirtaDevice::ApplyTransferStep(CMirtaRemoteFileTransfer::SStep step)
{
    for (auto& message : step.send)
        QueueMessage(std::move(message));
    if (step.downloaded)
        PostHandOver([image = std::move(*step.downloaded)](CDevice& device) {
            static_cast<CMirtaDevice&>(device).TakeDownloadedFile(image);
        });
}

void CMirtaDevice::TakeDownloadedFile(const std::vector<uint8_t>& image)
{
    // A damaged image leaves the file as it was.
    if (m_remoteFile->LoadFromBuffer(image.data(), image.size()))
        m_remoteFile->RefreshPages();
}

void CMirtaDevice::Disconnect()
{
    CDSPDevice::Disconnect();
    m_fireAlarmMute = 0;
    CMirtaPanelHooks* hooks = PanelHooks();
    // The redraw is posted rather than made here, with the panel's address as the message
    // parameter. Without an open panel or a core there is nothing to post.
    if (hooks && hooks->IsOpen() && GetCore())
        GetCore()->PostMainMessage(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()), 0);
}
