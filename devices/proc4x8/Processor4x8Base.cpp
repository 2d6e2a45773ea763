/*
 * Runs the generation-independent part of a 4-input, 8-output processor: it builds the frames and
 * item lists, orders the synchronisation and keeps the control panel in step with the device.
 * Records are reached through virtuals, so the same bodies serve either generation's headers and
 * gains. Messages are queued under the device mutex. Panel work either goes through the hooks of a
 * panel already built or is posted to the main window. What cannot be done at once, such as a rate
 * for an unbuilt panel or a recall from the I/O thread, is kept or handed over.
 */
#include "devices/proc4x8/Processor4x8Base.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/GainObj.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/InformationText.h"
#include "devices/shared/DeviceNameFrame.h"
#include "devices/shared/GainsReport.h"
#include "devices/shared/PinGate.h"
#include "devices/shared/RemotePresetItems.h"

namespace {

constexpr int32_t kInfoCommand = 104;
constexpr int32_t kCurrentHeaderCommand = 119;
constexpr int32_t kDirectoryCommand = 118;
constexpr int32_t kAfterSendCommand = 124;

const char* const kLockedFallbackText =
    "Cannot load locked settings into this firmware version. Getting settings from device instead";

} // namespace

CProcessor4x8Base::CProcessor4x8Base(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                                     const CMacAddress& mac, UsbHandle usbHandle)
    : CDSPDevice(core, modelCode, deviceId, name, mac)
{
    SetUsbHandle(usbHandle);
}

CProcessor4x8Base::~CProcessor4x8Base() = default;

// The image lookup is a pure virtual that the base constructor cannot reach, so the derived class
// calls this once it is able to answer.
void CProcessor4x8Base::FinishConstruction()
{
    m_brandImageId = BrandImageIdOf(GetModelCode());
    m_brandImage = std::make_unique<CImageResource>(m_brandImageId);
    SetPanelSampleRate(m_info.sampleRate);
}

const CImageResource* CProcessor4x8Base::GetWarningImage()
{
    return GetUpdateIcon();
}

std::string CProcessor4x8Base::GetChannelName(int channel)
{
    return CurrentHeader4x8().GetChannelName(channel);
}

CRoutingWizardTarget::LinkMasks CProcessor4x8Base::GetWizardLinkMasks() const
{
    LinkMasks masks{};
    std::copy_n(CurrentHeader4x8().linkMasks.begin(), kChannels, masks.begin());
    return masks;
}

// The gate comes first: when it refuses, no panel is fetched or shown. The state is noted after
// showing, so that the meters frame finds the window open.
void CProcessor4x8Base::ShowControlPanel()
{
    if (!PassPinGate(*this, m_info.lockWord))
        return;
    CControlPanelInterface* panel = GetControlPanel();
    if (panel && GetCore())
        GetCore()->ShowPanel(panel);
    RefreshPanelState();
}

bool CProcessor4x8Base::IsFirmwareUpdateAvailable()
{
    const uint32_t version = m_info.firmwareVersion;
    // Version 0 means that no version is known yet; without this test it would compare below every
    // release and offer an update.
    return version != 0 && GetCore() && version < GetCore()->GetNewestFirmwareVersion(FirmwareLine());
}

void CProcessor4x8Base::QueueMessage(std::unique_ptr<CMessage> message)
{
    QueueProcessorMessage(std::move(message));
}

bool CProcessor4x8Base::UpgradeFirmware(const CString& path)
{
    const SPeriods periods = Periods();
    // A non-null USB handle selects the USB waiting period, here and in the other frames whose
    // period depends on the transport.
    return StartFirmwareUpload(path, FirmwareLine(),
                               GetUsbHandle() ? periods.firmwareStartUsb : periods.firmwareStartUdp);
}

int32_t CProcessor4x8Base::GetSerialNumber() const
{
    // With a 60-byte status record this is the little-endian word at bytes 56 to 59; the setter
    // writes the same place.
    return GetI32LE(m_status.data() + kStatusSize - 4);
}

void CProcessor4x8Base::SetSerialNumber(int32_t serial)
{
    PutU32LE(m_status.data() + kStatusSize - 4, static_cast<uint32_t>(serial));
}

// Null both when no panel is built and when the built panel does not implement the hooks, so every
// caller tests the result.
CProcessor4x8PanelHooks* CProcessor4x8Base::PanelHooks()
{
    return dynamic_cast<CProcessor4x8PanelHooks*>(GetBuiltControlPanel());
}

void CProcessor4x8Base::PostToMainWindow(uint32_t message, uintptr_t wParam)
{
    if (GetCore())
        GetCore()->PostMainMessage(message, wParam, 0);
}

void CProcessor4x8Base::NotePanelState(int view, int selectedChannel, bool open)
{
    m_panelView = view;
    m_panelChannel = selectedChannel;
    m_panelOpen = open;
}

void CProcessor4x8Base::OnControlPanelBuilt()
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (hooks && m_panelSampleRate)
        hooks->ApplySampleRate(*m_panelSampleRate);
}

void CProcessor4x8Base::RefreshPanelState()
{
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        NotePanelState(hooks->GetView(), hooks->GetSelectedChannel(), hooks->IsOpen());
}

// Before the panel exists the rate is only remembered, and OnControlPanelBuilt applies it;
// afterwards it is applied directly and a redraw posted.
void CProcessor4x8Base::SetPanelSampleRate(uint32_t sampleRate)
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (!hooks) {
        // A panel still to be built takes the rate when it is.
        if (HasControlPanel())
            m_panelSampleRate = sampleRate;
        return;
    }
    hooks->ApplySampleRate(sampleRate);
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

// The base class disconnects first, then the generation's hook runs, and only then is an open
// panel redrawn, so it paints the disconnected state.
void CProcessor4x8Base::Disconnect()
{
    CDSPDevice::Disconnect();
    OnDisconnected();
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (hooks && hooks->IsOpen())
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

// --- Wall panels: the gains report and the item lists -----------------------

void CProcessor4x8Base::SendGainsToRemotePanels()
{
    // The channel gains, then the cross-points output-major: output 1 with
    // inputs A-D first.
    std::array<int32_t, kChannels + kOutputs * kInputs> levels{};
    for (int c = 0; c < kChannels; ++c)
        levels[c] = ChannelGain(c).GetSettings().gain;
    // Cross-points start at index 12 with four per output: output 3 (j = 2) with input B (i = 1)
    // lands at 12 + 8 + 1 = 21, and the last of the 44 values at 43.
    for (int j = 0; j < kOutputs; ++j)
        for (int i = 0; i < kInputs; ++i)
            levels[kChannels + j * kInputs + i] = CrossPointGain(i, j).GetSettings().gain;
    const std::vector<uint8_t> report = BuildGainsReport(GetModelCode(), GetMac(), levels);
    CCore::SendToRemotePanels(static_cast<uint32_t>(report.size()), report.data());
}

std::string CProcessor4x8Base::GetPresetItemText(int index)
{
    return PresetItemText(GetName(), m_used, index, [this](int slot) { return StoredHeader4x8(slot).GetName(); });
}

void CProcessor4x8Base::GetPresetItems(std::vector<CRemotePresetEntry>& items)
{
    AppendPresetItems(items, m_used, GetMac(), GetId());
}

// Kind 0 names a channel's own item, kind 1 a cross-point. The channel counts over all 12, so
// output 1 is channel 4, while the source is an input 0-3. Any other combination yields the
// invalid text after the device name.
std::string CProcessor4x8Base::ItemText(int32_t channel, int32_t source, int32_t kind, const char* matrixText,
                                        const char* invalidText)
{
    std::string text = GetName() + " - ";
    const bool channelOk = channel >= 0 && channel < kChannels;
    if (kind == 0 && channelOk)
        return text + GetChannelName(channel);
    if (kind == 1 && channelOk && source >= 0 && source < kInputs)
        return text + GetChannelName(channel) + matrixText + GetChannelName(source);
    return text + invalidText;
}

std::string CProcessor4x8Base::GetGainItemText(int32_t channel, int32_t source, int32_t kind)
{
    return ItemText(channel, source, kind, " - Matrix Gain from ", "Invalid Gain");
}

std::string CProcessor4x8Base::GetMuteItemText(int32_t channel, int32_t source, int32_t kind)
{
    return ItemText(channel, source, kind, " - Matrix Mute from ", "Invalid Mute");
}

void CProcessor4x8Base::FillItemEntry(CRemoteItemEntry& entry, int32_t kind, int32_t channel, int32_t source) const
{
    entry.mac = GetMac();
    entry.modelCode = GetModelCode();
    entry.kind = kind;
    entry.channel = channel;
    entry.source = source;
    // The entry only identifies the item; no level or mute state is filled in here.
    entry.value = 0;
    entry.deviceId = GetId();
}

// Filter 0 lists all 12 channel gains and the 32 cross-points, 1 the 8 output gains, 2 the
// cross-points alone, and any other value adds nothing. The result is the number of outputs, not
// the number of entries added.
int CProcessor4x8Base::GetGainItems(std::vector<CRemoteItemEntry>& items, int filter)
{
    if (filter == 0 || filter == 1) {
        for (int c = filter == 0 ? 0 : kInputs; c < kChannels; ++c)
            FillItemEntry(items.emplace_back(), 0, c, 0);
    }
    if (filter == 0 || filter == 2) {
        for (int j = 0; j < kOutputs; ++j)
            for (int i = 0; i < kInputs; ++i)
                FillItemEntry(items.emplace_back(), 1, kInputs + j, i);
    }
    return GetNumOutputs();
}

void CProcessor4x8Base::GetMuteItems(std::vector<CRemoteItemEntry>& items)
{
    // The order matches the unfiltered gain list: 12 channels, then the cross-points output by
    // output, 44 entries in all.
    for (int c = 0; c < kChannels; ++c)
        FillItemEntry(items.emplace_back(), 0, c, 0);
    for (int j = 0; j < kOutputs; ++j)
        for (int i = 0; i < kInputs; ++i)
            FillItemEntry(items.emplace_back(), 1, kInputs + j, i);
}

// --- Information and names ----------------------------------------------------

std::string CProcessor4x8Base::GetInformationText()
{
    const SInformationRule rule = InformationRule();
    SInformationFields fields{GetIpAddress(), m_info.mac, m_info.sampleRate, m_info.firmwareVersion,
                              GetSerialNumber(), m_messageErrorCount.load()};
    fields.unsignedNumbers = rule.unsignedNumbers;
    fields.errorCountAbove = rule.errorCountAbove;
    return InformationText(fields);
}

uint32_t CProcessor4x8Base::NamePeriod() const
{
    const SPeriods periods = Periods();
    return GetUsbHandle() ? periods.namesUsb : periods.namesUdp;
}

std::unique_ptr<CMessage> CProcessor4x8Base::BuildDeviceNameMessage() const
{
    return ::BuildDeviceNameMessage(GetName(), NamePeriod());
}

// The payload is a length word, 12 names of 12 bytes and the routing mode, 149 bytes in total.
std::unique_ptr<CMessage> CProcessor4x8Base::BuildChannelNamesMessage() const
{
    const CPresetHeader4x8& header = CurrentHeader4x8();
    constexpr uint32_t kNames = kChannels * CPresetHeader4x8::kChannelNameSize;
    uint8_t payload[4 + kNames + 1] = {};
    // The length counts what follows it, 144 name bytes and the mode byte, so it is 145 and leaves
    // out its own four bytes.
    PutU32LE(payload, kNames + 1);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(payload + 4 + c * CPresetHeader4x8::kChannelNameSize, header.channelNames[c].data(),
                    CPresetHeader4x8::kChannelNameSize);
    payload[4 + kNames] = header.routingMode;
    auto message = std::make_unique<CMessage>(-1, 0, kChannelNamesCommand, sizeof payload, payload);
    message->SetTimeout(NamePeriod());
    return message;
}

// Unlike the names frame this one has no length word: its payload is just the 12 masks.
std::unique_ptr<CMessage> CProcessor4x8Base::BuildLinkMasksMessage() const
{
    auto message =
        std::make_unique<CMessage>(-1, 0, kLinkMasksCommand, kChannels, CurrentHeader4x8().linkMasks.data());
    message->SetTimeout(NamePeriod());
    return message;
}

// A push calls this with the mutex already held, so the lock must be one its owner can take again.
void CProcessor4x8Base::SendDeviceName()
{
    CScopedLock lock(*this);
    QueueMessage(BuildDeviceNameMessage());
}

void CProcessor4x8Base::SendChannelNames()
{
    // One lock covers both frames, so nothing else queued under the mutex comes between the names
    // and the masks.
    CScopedLock lock(*this);
    QueueMessage(BuildChannelNamesMessage());
    QueueMessage(BuildLinkMasksMessage());
}

// --- Synchronisation -----------------------------------------------------------

void CProcessor4x8Base::SyncToDevice(int direction)
{
    // A push sends the name, the current settings, the information request and the after-send
    // command before the stored presets. Any direction but 0 is a push.
    if (direction != 0) {
        const uint32_t firmware = m_info.firmwareVersion;
        // An unknown firmware (0) does not trigger the fallback. When it applies, nothing has been
        // queued yet, so the push turns into a plain fetch.
        if (firmware != 0 && firmware <= LockedFallbackBound() && HasLockedSettings()) {
            // The mutex is held here: the warning waits for the user
            // interface, the fetch does not wait for the warning.
            PostHandOver([](CDevice&) { CCore::ShowMessageBox(kLockedFallbackText, false); });
            SyncToDevice(0);
            return;
        }
        SendDeviceName();
        QueueSlot(0);
        QueueMessage(std::make_unique<CMessage>(0, kInfoCommand, 0u));
        auto afterSend = std::make_unique<CMessage>(0, kAfterSendCommand, 0u);
        if (GetUsbHandle())
            afterSend->SetTimeout(Periods().afterPushUsb);
        QueueMessage(std::move(afterSend));
        // QueueSlot counts stored presets from 1 because 0 is the current settings: stored slot 4
        // has its flag in m_used[4] and is sent as 5. Unused slots are skipped.
        for (int n = 1; n <= StoredPresetCount(); ++n)
            if (m_used[n - 1])
                QueueSlot(n);
        return;
    }
    QueueMessage(std::make_unique<CMessage>(0, kInfoCommand, 0u));
    // In flight, so that the directory's header requests, which share its
    // header, never take its place.
    auto currentHeader = std::make_unique<CMessage>(0, kCurrentHeaderCommand, 0u);
    currentHeader->SetKeepQueued(true);
    QueueMessage(std::move(currentHeader));
    // The same command number as the device record, but addressed to one channel; a model outside
    // the family reports no channels and asks nothing here.
    for (int c = 0; c < GetNumChannels(); ++c)
        QueueMessage(std::make_unique<CMessage>(c, -1, kInfoCommand, 0u, true));
    auto directory = std::make_unique<CMessage>(0, kDirectoryCommand, 0u);
    if (GetUsbHandle())
        directory->SetTimeout(Periods().directoryUsb);
    QueueMessage(std::move(directory));
}

void CProcessor4x8Base::RecallPresetLocally(int slot)
{
    // The rest touches the panel, so a call on the I/O thread posts itself to the user interface
    // and returns before anything has changed.
    if (GetCore() && GetCore()->IsIoThread()) {
        PostHandOver([slot](CDevice& device) { static_cast<CProcessor4x8Base&>(device).RecallPresetLocally(slot); });
        return;
    }
    // Tested after the hand-over, so a slot emptied in the meantime is left alone; a number
    // outside 0-99 fails here too.
    if (!IsPresetUsed(slot))
        return;
    {
        CScopedLock lock(*this);
        TakeStoredPresetForRecall(slot);
        // Stored one-based: recalling slot 4 makes the current preset 5.
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
    }
    // The lock's scope has ended, so the redraw sent below does not run under the mutex taken
    // here.
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        // Setting the view it already has makes the panel show it again with the recalled
        // settings.
        hooks->SetView(hooks->GetView());
        hooks->InvalidateGraphs();
    }
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
