#pragma once
// What every 4-input/8-output processor runs whichever generation of records
// it holds: the information record, the preset flags and selection, the wall
// panels' items, the name frames, the PIN gate, the firmware start and the
// order of a synchronisation. Each generation reaches its records for these
// through the few virtuals below.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/system/DSPDevice.h"
#include "core/system/DeviceHandOver.h"
#include "devices/proc4x8/PresetHeader4x8.h"
#include "devices/shared/DeviceInfo.h"
#include "devices/shared/RoutingWizardTarget.h"
#include "devices/shared/TileRenderer.h"
#include "devices/shared/UpdateIcon.h"
#include "platform/CString.h"

class CFilterObj;
class CGainObj;
class CImageResource;
class CLinkedChannelHost;
class CProcessor4x8PanelHooks;
struct SChannelFrame4x8;
struct SPinLockOptions;

class CProcessor4x8Base : public CDSPDevice, public CRoutingWizardTarget
{
public:
    static constexpr int kPresetCount = 100;
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;
    static constexpr int kChannels = 12;
    static constexpr std::size_t kStatusSize = 60;
    static constexpr int32_t kPresetNameParameter = 31;
    // Channel-name and link-mask frames.
    static constexpr int32_t kChannelNamesCommand = 122;
    static constexpr int32_t kLinkMasksCommand = 127;

    ~CProcessor4x8Base() override;

    int GetNumChannels() override { return GetNumInputs() + GetNumOutputs(); }
    int GetChannelCapacity() override { return kChannels; }
    int GetNumInputs() override { return IsFamilyModel() ? kInputs : 0; }
    int GetNumOutputs() override { return IsFamilyModel() ? kOutputs : 0; }
    const CTileMeterCache* GetTileMeterCache() const { return m_tileCache.get(); }
    // Behind the PIN while the device is locked without restricted access.
    void ShowControlPanel() override;
    void Disconnect() override;
    bool IsLocked() override { return m_info.IsLocked(); }
    uint32_t GetFirmwareVersion() override { return m_info.firmwareVersion; }
    bool IsFirmwareUpdateAvailable() override;
    void ClearBusy() override { m_busy = false; }
    void SetBusy() override { m_busy = true; }
    std::string GetChannelName(int channel) override;
    std::string GetPresetItemText(int index) override;
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override;
    std::string GetGainItemText(int32_t channel, int32_t source, int32_t kind) override;
    int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter) override;
    std::string GetMuteItemText(int32_t channel, int32_t source, int32_t kind) override;
    void GetMuteItems(std::vector<CRemoteItemEntry>& items) override;
    void QueueMessage(std::unique_ptr<CMessage> message) override;
    // The firmware line's file: its name and header are checked, then the
    // upload starts with keep-alives off.
    bool UpgradeFirmware(const CString& path) override;

    // User-interface thread: the panel tells which meters can be seen
    // whenever its view, selected channel or window changes; the meters
    // frame reads it on the I/O thread.
    void NotePanelState(int view, int selectedChannel, bool open);
    // The same from the panel's own answers; the meter values from the
    // device take it too, so that a window opened since is seen.
    void RefreshPanelState();

    static bool IsChannelLinked(const CPresetHeader4x8& header, int a, int b) { return header.IsChannelLinked(a, b); }
    bool IsChannelLinked(int a, int b) const { return CurrentHeader4x8().IsChannelLinked(a, b); }
    void SendGainsToRemotePanels();
    std::string GetInformationText();
    // Mutex taken around the queueing.
    void SendDeviceName();
    void SendChannelNames();
    void SetPanelSampleRate(uint32_t sampleRate);
    // User-interface thread: a channel frame's values through the core as
    // changes the device made; a dump marks nothing modified and keeps the
    // routing mode while its cross-points land.
    void ApplyChannelFrame(const SChannelFrame4x8& frame);
    // Slot 0-99, after the device recalled it: the stored preset becomes the
    // current settings by its recall flags, nothing sent. Runs on the
    // user-interface thread; a call from the I/O thread is handed over.
    void RecallPresetLocally(int slot);

    // The frames, built apart from queueing so that their bytes can be checked.
    std::unique_ptr<CMessage> BuildDeviceNameMessage() const;
    std::unique_ptr<CMessage> BuildChannelNamesMessage() const;
    std::unique_ptr<CMessage> BuildLinkMasksMessage() const;

    // The routing wizard's reading of the device.
    int32_t GetWizardModelCode() const override { return GetModelCode(); }
    uint32_t GetWizardSampleRate() const override { return m_info.sampleRate; }
    int GetWizardOutputCount() override { return GetNumOutputs(); }
    int GetWizardRoutingMode() const override { return CurrentHeader4x8().routingMode; }
    LinkMasks GetWizardLinkMasks() const override;
    CControlPanelInterface* GetWizardPanel() override { return GetBuiltControlPanel(); }
    // The mode's names into the current header, which goes out as 125; a
    // mode past the tables keeps the names. The panel's redraw is posted
    // even without a panel: the main window ignores a null one.
    void NameChannelsForRoutingMode() override;

    // Mutex held (CDevice::Connect); only queues. 1 pushes, 0 fetches.
    void SyncToDevice(int direction) override;

    CDeviceInfo& GetInfo() { return m_info; }
    bool IsPresetUsed(int slot) const { return slot >= 0 && slot < kPresetCount && m_used[slot] != 0; }
    void SetPresetUsed(int slot, bool used) { m_used[slot] = used ? 1 : 0; }
    // The serial number: the status record's last word.
    int32_t GetSerialNumber() const;
    void SetSerialNumber(int32_t serial);
    int32_t GetMessageErrorCount() const { return m_messageErrorCount.load(); }
    void SetMessageErrorCount(int32_t count) { m_messageErrorCount = count; }
    bool IsApplyingValues() const { return m_applyingValues; }
    void SetApplyingValues(bool applying) { m_applyingValues = applying; }
    bool IsBusy() const { return m_busy; }
    bool IsEqDefeated(int channel) const { return m_eqDefeat[channel] != 0; }
    uint32_t GetEqDefeatBands(int channel) const { return static_cast<uint32_t>(m_eqDefeatWords[channel]); }
    int32_t GetEqDefeatWord(int channel) const { return m_eqDefeatWords[channel]; }
    const CImageResource* GetBrandImage() const { return m_brandImage.get(); }
    int GetBrandImageId() const { return m_brandImageId; }
    // The update icon, shared by every device that draws it.
    static const CImageResource* GetWarningImage();
    int GetSelectedPreset() const { return m_selectedPreset; }
    void SelectPreset(int slot)
    {
        if (slot >= 0 && slot < kPresetCount)
            m_selectedPreset = slot;
    }

    // --- Device-level command bodies both generations run ------------------
    // (Processor4x8BaseCommands.cpp, Processor4x8Lock.cpp) User-interface
    // thread; the confirmations ask first and a Cancel changes nothing.
    // Message 1037 for the built panel's window; nothing without one.
    void RedrawPanel();
    void IdentifyDevice();
    // Longer than 50 characters: its first 49.
    void RenameDevice(const std::string& text);
    void ConfirmStore();
    void ConfirmDelete();
    void ConfirmReset();
    // The selected slot, when used: 115, then the stored preset by its recall
    // flags, the outputs muted through the core unless the flags keep them.
    void RecallSelectedPreset(uint32_t usbTimeout, uint32_t udpTimeout);
    // A stored preset's name (63 bytes kept) and 117 with that slot.
    void RenamePresetSlot(int slot, const std::string& text);
    // The preset list's selection band is the one past its stored presets.
    void SelectPresetFromList(int band, int32_t slot);
    // 134 for any slot 0-99; the flags change only on a used stored preset.
    void SetRecallOption(int slot, int option, int32_t value);
    void RenameChannel(int channel, const std::string& text);
    void RunRoutingWizardWhileBusy();
    // Bit 0-7 of the pair-mode byte, then 130 with the byte.
    void SetPairMode(int bit, int32_t value);
    // After OK, the channel command goes through the core to linked devices.
    void ConfirmChannelCommand(int channel, int32_t command, const char* question);
    void RunLockCommand();
    // Sends the lock word and the access bits and keeps them; empties the
    // undo history.
    void SetLock(uint32_t lockWord, uint32_t accessBits);
    void RunFirmwareCommand();
    // False clears the modified bit; true sets it on a current preset, not
    // while reported values are applied, and repaints its name.
    void SetPresetModified(bool modified) override;

protected:
    // The waiting periods of a generation's frames, by transport.
    struct SPeriods {
        uint32_t namesUsb; // 113, 122, 127
        uint32_t namesUdp;
        uint32_t directoryUsb; // the pull's 118
        uint32_t afterPushUsb; // the push's 124
        uint32_t firmwareStartUsb;
        uint32_t firmwareStartUdp;
    };
    // How a generation words its information text.
    struct SInformationRule {
        bool unsignedNumbers; // the serial and the error count
        // The error-count line only on firmware above this; always without.
        std::optional<uint32_t> errorCountAbove;
    };

    CProcessor4x8Base(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                      const CMacAddress& mac, UsbHandle usbHandle);

    // The family's tables.
    virtual bool IsFamilyModel() const = 0;
    virtual int BrandImageIdOf(int32_t modelCode) const = 0;
    virtual CString FirmwareLine() const = 0;

    // The generation's records, as the shared bodies read them.
    virtual const CPresetHeader4x8& CurrentHeader4x8() const = 0;
    virtual const CPresetHeader4x8& StoredHeader4x8(int slot) const = 0;
    virtual const CGainObj& ChannelGain(int channel) const = 0;
    virtual const CGainObj& CrossPointGain(int input, int output) const = 0;
    // Slots 0 to this - 1 are the stored presets a push sends.
    virtual int StoredPresetCount() const = 0;
    // Any lock in the current settings or a stored slot, used or not.
    virtual bool HasLockedSettings() const = 0;
    // Firmware at or below this (and known) takes no locked settings.
    virtual uint32_t LockedFallbackBound() const = 0;
    // Mutex held: one slot's header and blocks (0 the current settings,
    // n stored slot n - 1).
    virtual void QueueSlot(int preset) = 0;
    virtual SPeriods Periods() const = 0;
    virtual SInformationRule InformationRule() const = 0;
    // Before the panel is told of a disconnection.
    virtual void OnDisconnected() {}
    // Mutex held, stored slot used: its settings and header become the
    // current ones by its recall flags, the outputs muted unless kept.
    virtual void TakeStoredPresetForRecall(int slot) = 0;
    // Mutex held, stored slot used: its settings and header become the
    // current ones by its recall flags, the mutes left to the caller.
    virtual void CopyStoredPresetForRecall(int slot) = 0;
    virtual CPresetHeader4x8& EditableCurrentHeader4x8() = 0;
    virtual CPresetHeader4x8& EditableStoredHeader4x8(int slot) = 0;
    // What the family's PIN lock offers and sends.
    virtual const SPinLockOptions& LockOptions() const = 0;
    // The panel view that shows the firmware and the lock.
    virtual int SystemView() const = 0;
    // Mutex held: the current header's frame, kept queued.
    virtual void QueueCurrentHeader() = 0;
    // The routing wizard's steps both generations share
    // (Processor4x8WizardSteps.h).
    class CWizardSteps4x8;
    // The device-level parameter of the current preset's name.
    virtual int32_t PresetNameParameter() const { return kPresetNameParameter; }
    // The channel path (Processor4x8ChannelPath.cpp), channel checked: the
    // channel commands (object -1), then an object linked channels follow or
    // one that stays on its channel (meters, the matrix).
    void ApplyChannelValue(CLinkedChannelHost& host, const CParameterValue& value, bool fromUser, bool keepQueued,
                           bool reachesLinked);
    // Bypassing all PEQ bands of a channel and the channels linked with it,
    // toggled; switching it off leaves the bands bypassed before it.
    void ToggleEqBypassAll(const CParameterValue& value);
    // An object -1 command of a channel; false: none of that number.
    virtual bool RunChannelCommand(const CParameterValue& value) = 0;
    // A matrix edit in such a mode switches to free routing.
    virtual bool IsCrossoverRouting(uint8_t routingMode) const = 0;
    virtual int PeqBandCount(bool input) const = 0;
    virtual CFilterObj* GetFilterObject(unsigned channel, unsigned band) = 0;
    // The output gains' mute bits set: a recall mutes the outputs.
    template <class Gains>
    static void MuteOutputs(Gains& gains)
    {
        for (int c = kInputs; c < kChannels; ++c) {
            auto g = gains[c].GetSettings();
            g.flags |= std::remove_reference_t<decltype(gains[c])>::kMute;
            gains[c].SetSettings(g);
        }
    }

    // Second half of construction, once the family's tables answer.
    void FinishConstruction();

    uint32_t GetLockWord() const override { return m_info.lockWord; }
    uint32_t GetAccessBits() const override { return m_info.accessBits; }

    // Null until the panel library gives the device a panel.
    CProcessor4x8PanelHooks* PanelHooks();
    // Gives a panel built late the rate the device last had.
    void OnControlPanelBuilt() override;
    void PostToMainWindow(uint32_t message, uintptr_t wParam);
    // User-interface thread: the panel shows its current view again and its
    // window is redrawn.
    void PanelTail();
    bool PanelShowsView(int view);
    // Command 114 for storing the current settings into the slot, under the
    // slot's own name.
    std::unique_ptr<CMessage> BuildStoreFrame(int slot, uint32_t usbTimeout, uint32_t udpTimeout) const;
    // After the system file's part was read: the device's MAC from the
    // record, the panel on its strips.
    void ShowLoadedSystemFile();
    // Message 1060: the wall panels' preset lists follow.
    void RefreshWallPanels();
    void QueueLocked(std::unique_ptr<CMessage> message);
    // The wall panels' relay (command 135), mirrored into the model through
    // the core: preset recalls, gains and mutes of the model's channels and
    // cross-points, and source selects.
    void OnWallPanelRelay(uint32_t length, const uint8_t* payload);
    // The frame handlers both generations share (I/O thread, mutex held): the
    // information record (104), the pair bits or lock word (130, 131; the
    // System view shown again), and the settings changed on the device (132:
    // the current header and every channel's record asked again).
    void OnDeviceInformation(const uint8_t* payload);
    void OnSwitchesOrLockWord(int32_t command, const uint8_t* payload, int systemView);
    void QueueRefetchOfChangedSettings();
    // A meters frame for these readers (MeterReaders): passed over when it
    // only repeats the last one handed over; else decoded, the error count
    // kept (the System view redrawn when it changed), the batch handed over
    // and the monitor's tile refreshed when it shows.
    template <class Decode>
    void TakeMeters(const uint8_t* payload, uint32_t length, uint32_t readers, int systemView, bool monitor,
                    Decode decode)
    {
        CMeterFrameRepeat& repeat = GetMeterFrameRepeat();
        if (repeat.IsRepeat(payload, length, readers))
            return;
        auto decoded = decode();
        if (decoded && HandOverMeters(decoded->errorCount, std::move(decoded->batch), systemView, monitor))
            repeat.Note(payload, length, readers);
    }
    // False when the values could not all be handed over.
    bool HandOverMeters(std::optional<int32_t> errorCount, std::unique_ptr<CParameterValueBatch> batch,
                        int systemView, bool monitor);
    // Who can see which readings of a meters frame, as the key that tells a
    // repeated frame (CMeterFrameRepeat) from one read by others.
    static uint32_t MeterReaders(bool levels, bool inputReductions, int deqChannel, bool monitor, bool systemView);
    uint32_t NamePeriod() const;

    bool m_applyingValues = false;
    CDeviceInfo m_info;
    std::array<uint8_t, kPresetCount> m_used{};
    int m_selectedPreset = 0;
    std::array<uint8_t, kStatusSize> m_status{};
    std::array<uint8_t, kChannels> m_eqDefeat{};
    std::array<int32_t, kChannels> m_eqDefeatWords{};
    bool m_busy = false;
    std::atomic<int32_t> m_messageErrorCount{0};
    // Set on the user-interface thread, read by the meters frame.
    std::atomic<int> m_panelView{-1};
    std::atomic<int> m_panelChannel{-1};
    std::atomic<bool> m_panelOpen{false};
    // The firmware version the device last reported, which sizes what the
    // I/O thread asks for before the information record is applied.
    std::atomic<uint32_t> m_reportedFirmware{0};
    std::unique_ptr<CImageResource> m_brandImage;
    int m_brandImageId = 0;
    // Shared so that the record's destructor needs no complete type.
    std::shared_ptr<CTileMeterCache> m_tileCache = std::make_shared<CTileMeterCache>();
    CUpdateIconHolder m_updateIcon;

private:
    friend class CProcessor4x8LockTarget;
    void FillItemEntry(CRemoteItemEntry& entry, int32_t kind, int32_t channel, int32_t source) const;
    std::string ItemText(int32_t channel, int32_t source, int32_t kind, const char* matrixText,
                         const char* invalidText);

    // The last rate given to a panel not built yet.
    std::optional<uint32_t> m_panelSampleRate;
};
