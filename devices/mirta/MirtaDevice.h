#pragma once
// The networked matrix processors and the DSP amplifiers built on them:
// 8 or 4 inputs, 8 outputs, a local and a network 8 x 8 matrix, network
// channels on every model but 508, and 100 presets in the device.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/system/DSPDevice.h"
#include "devices/mirta/MirtaDeviceInfo.h"
#include "devices/mirta/MirtaModel.h"
#include "devices/mirta/MirtaNetworkNames.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaRemoteFileTransfer.h"
#include "devices/mirta/MirtaSettings.h"
#include "devices/shared/RoutingWizardTarget.h"
#include "devices/shared/TileRenderer.h"
#include "devices/shared/UpdateIcon.h"

class CImageResource;
class CRemoteFile;
class CMirtaPanelHooks;

// The access bits whose sections only this family has.
namespace MirtaAccess {
constexpr uint32_t kNetworkInputMatrixEdit = 0x10000;
constexpr uint32_t kNetworkInputMatrixView = 0x20000;
constexpr uint32_t kNetworkOutputRoutingEdit = 0x20000000;
constexpr uint32_t kNetworkOutputRoutingView = 0x40000000;
} // namespace MirtaAccess

class CMirtaDevice : public CDSPDevice, public CRoutingWizardTarget
{
public:
    static constexpr int kChannels = CMirtaSettings::kChannels;
    static constexpr int kPresetSlots = 100;
    static constexpr int kStatusWords = 19;
    static constexpr int kInputsView = 0;
    static constexpr int kMixerView = 37;
    static constexpr uint32_t kFirmwareStartTimeout = 1000;
    static constexpr uint32_t kNameTimeout = 50;
    static constexpr const wchar_t* kFirmwareLine = L"Tessa";
    // BuildBlockMessage's block number of the header.
    static constexpr int kHeaderBlock = 125;
    // The device-level parameter of the current preset's caption.
    static constexpr int32_t kCurrentPresetParameter = 31;
    static constexpr uint8_t kRoutingGridMode = 1;

    CMirtaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    ~CMirtaDevice() override;

    // The system file: the device part, then version 1, the info, current
    // settings and header, and the used slots. A part of another version,
    // or one that lists more than 100 slots, a slot outside them or twice,
    // or ends short, is refused with nothing taken. Afterwards the panel
    // shows the mixer on an amplifier model, else the inputs.
    bool Serialize(CXPArchive& ar) override;
    // [archive 1][u32 1][header][settings] and a 0 byte.
    std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob() override;
    // A blob not read whole changes nothing.
    void ApplySnapshotBlob(const CSnapshotBlob& blob) override;

    // One count answers both directions.
    int GetNumNetworkInputs() override { return m_model.networkChannels; }
    int GetNumNetworkOutputs() override { return m_model.networkChannels; }
    int GetNumChannels() override { return m_model.inputs + m_model.outputs; }
    int GetChannelCapacity() override { return kChannels; }
    int GetNumInputs() override { return m_model.inputs; }
    int GetNumOutputs() override { return m_model.outputs; }
    int GetDeviceType() override;
    // Channel 0-15 of the current header, 12 characters whole; else empty.
    std::string GetChannelName(int channel) override;
    CRectangle GetTileMeterRect(const CRectangle& tile) override;

    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;
    // A level meter above -1 dB, while connected.
    bool IsChannelClipping(int channel) override;
    // The 16 bars of the tile's meter section, inputs first (MirtaTile.cpp).
    STileMeters GetTileMeters();
    static const STileLook& TileLook();
    const CTileMeterCache& GetTileMeterCache() const { return *m_tileCache; }

    void ShowControlPanel() override;
    void Disconnect() override;
    bool IsLocked() override { return m_info.Pin() != 0; }
    bool UpgradeFirmware(const CString& path) override;
    uint32_t GetFirmwareVersion() override { return m_info.firmwareVersion; }
    bool IsFirmwareUpdateAvailable() override;
    void ClearBusy() override { m_busy = 0; }
    void SetBusy() override { m_busy = 1; }
    bool IsBusy() const { return m_busy != 0; }

    std::string GetPresetItemText(int index) override;
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override;
    std::string GetGainItemText(int32_t channel, int32_t input, int32_t object) override;
    // filter 0 every target, 1 the output gains, 2 the cross-points; returns
    // how many it appended.
    int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter) override;
    std::string GetMuteItemText(int32_t channel, int32_t input, int32_t object) override;
    void GetMuteItems(std::vector<CRemoteItemEntry>& items) override;
    // Copies the core's remote control file image and, prepared for this
    // device, its header, then announces the image (158 with its size); the
    // device's replies move the transfer on.
    void UploadRemoteFile() override;
    // The device reported a remote control file.
    bool HasRemoteFileInfo() override;
    // I/O thread, mutex held: every device-level frame, checked against its
    // layout before it is read (a failing one is dropped); what it decoded
    // is handed to the user-interface thread.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    void OnAcknowledged(int32_t command) override;
    // The device's copy of its remote control file, filled by a download.
    CRemoteFile& GetRemoteFile() { return *m_remoteFile; }
    int GetPresetSlotCount() override { return kPresetSlots; }
    void QueueMessage(std::unique_ptr<CMessage> message) override;

    // The channel path (MirtaParameters.cpp): a change reaches the addressed
    // channel's object, which builds the one message, and the channels
    // linked with it locally. Channel -1 runs a device-level command.
    void SetParameterValue(const CParameterValue& value, bool send, bool keep) override;
    // Channel addresses follow the link groups; a device-level command as
    // its row says (MirtaCommands.cpp).
    int GetLinkBehaviour(const CParameterValue& value) override;
    // Sends and keeps the lock word and the access bits; empties the undo
    // history; the panel shows the change (MirtaLock.cpp).
    void SetLock(uint32_t lockWord, uint32_t accessBits);
    // An address that selects nothing reads as the empty record.
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    // I/O thread, mutex held: a channel frame, decoded and handed over; true
    // for a whole-channel block (a sign of life), false for a single object.
    bool OnParameterMessage(const CMessage& frame) override;
    // true marks the current preset modified (not while receiving), false
    // clears the mark.
    void SetPresetModified(bool modified) override;
    // Inputs bands 0-8, outputs 0-17; else null.
    CFilterObj* GetFilterObject(unsigned channel, unsigned band);
    // Limiter thresholds travel against this: 1400 on an amplifier's
    // channels below 12, else 2200.
    int32_t GetLimiterReference(unsigned channel) const;
    // Command 136 to the wall panels: 16 channel gains, then the local and
    // the network cross-points output by output (592 bytes).
    void SendGainsToRemotePanels();

    // Preset number 0 the current settings, n slot n - 1; block 0-6, or
    // kHeaderBlock for the header. Null for any other number.
    std::unique_ptr<CMessage> BuildBlockMessage(int preset, int block) const;
    // The header and blocks 0-6 of the current settings, under one hold of
    // the device mutex.
    void QueueCurrentSettings();
    // Queues only: Connect holds the mutex. 1 pushes the system's settings
    // and used presets, 0 asks for the device's.
    void SyncToDevice(int direction) override;
    // A recall the device made itself (its confirmation, or a wall panel's
    // relay): the slot into the current settings as its recall flags say.
    // From the I/O thread it is handed over to the user interface.
    void ApplyRecalledPreset(int slot);

    // The current settings into slot 0-99, keeping the slot's name and, when
    // used, its recall flags; 114 goes to the device.
    void StorePreset(int slot) override;
    void StoreCurrentPreset() override;
    // The selected slot: emptied and named by its number; 116 goes.
    void DeletePreset() override;
    // The unlocked EQ bands of the channel and of those linked with it back
    // at their defaults; the side's two blocks go under one hold.
    void ResetChannelPeq(int channel);
    // The current settings at their defaults with the outputs muted, all
    // resent under one hold; the slots are kept.
    void ResetToDefaults() override;
    // Ignored outside 0-99.
    void SetSelectedPreset(int slot);
    // Bypass All EQ of a channel: on, with the bands that were active.
    void SetEqBypassAll(int channel, bool on, uint32_t activeBands);
    // Both channels on the same side and b in a's link mask.
    bool IsChannelLinked(int a, int b) const;

    // The access tests of this family's own sections; the network ones are
    // always true on a model without network channels.
    bool IsNetworkInputMatrixEditDisabled();
    bool IsNetworkInputMatrixViewDisabled();
    bool IsNetworkOutputRoutingEditDisabled();
    bool IsNetworkOutputRoutingViewDisabled();
    bool IsLocalMatrixEditDisabled() { return IsMatrixEditDisabled(); }
    bool IsLocalMatrixViewDisabled() { return IsMatrixViewDisabled(); }
    bool IsFileAccessDisabled() { return IsAccessRestricted(AccessBit::FilesAndReset); }

    // The routing wizard's view of the device (MirtaRoutingWizardApply.cpp).
    int32_t GetWizardModelCode() const override { return GetModelCode(); }
    uint32_t GetWizardSampleRate() const override { return m_info.sampleRate; }
    int GetWizardOutputCount() override { return GetNumOutputs(); }
    int GetWizardRoutingMode() const override { return m_currentHeader.RoutingMode(); }
    LinkMasks GetWizardLinkMasks() const override;
    CControlPanelInterface* GetWizardPanel() override { return GetBuiltControlPanel(); }
    // Mutes the outputs, rebuilds the current settings for the mode with
    // the new links, and sends the names, masks and blocks; the outputs stay
    // muted.
    void ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover, bool applyXover,
                            bool reset) override;
    // The header's mode's names (none for a mode above 7), then the header
    // block and the panel's redraw.
    void NameChannelsForRoutingMode() override;
    // One channel's processing onto another of its side, in the current
    // settings only; another side or the channel itself changes nothing.
    void CopyChannelSettings(int from, int to);
    // "Edit Control Panel Permissions" on the word; false when cancelled.
    bool EditControlPanelPermissions(uint32_t& mask) override;

    // --- Files (MirtaFiles.cpp) -------------------------------------------
    // Each reader reads its file once into scratch records, tests them and
    // only then takes them; a refused file changes nothing and is told in a
    // message box. Writers replace the file only once it is written whole.
    bool SavePresetFile(const CString& path);
    // The header and settings are the caller's copies, locks set.
    bool SaveLockedPresetFile(const CString& path, const CMirtaPresetHeader& header, const CMirtaSettings& settings,
                              const std::string& password);
    bool SaveLibraryFile(const CString& path);
    void LoadPresetFile(const CString& path);
    void LoadLockedPresetFile(const CString& path);
    void LoadLockedPresetFileUnlocked(const CString& path);
    void LoadSelvaPresetFile(const CString& path);
    // True when taken with at least one slot used; the series then runs.
    bool LoadLibraryFile(const CString& path);
    // Output channel 8-15 and those linked with it; false when refused.
    bool LoadOutputChannelFile(int channel, const CString& path);
    bool SaveOutputChannelFile(int channel, const CString& path);
    // The file dialogs and what follows them: the open dialog loads by the
    // name's extension (a locked file unlocked with SHIFT); the save writes a
    // locked file with SHIFT, through "Create Locked Settings".
    void OpenPresetFile();
    void SavePreset();
    void SaveLibrary();
    void OpenLibrary();

    // --- Copy and paste (MirtaClipboard.cpp) -------------------------------
    // The panel's right click over channel 0-15.
    void ShowChannelContextMenu(int channel);
    // The menu's ids in order, 0 a separator, as the access and the
    // clipboard allow.
    std::vector<int> ChannelMenuIds(int channel);
    // 1-11, the menu id less 35000.
    void OnChannelMenuCommand(int command, int channel) override;
    void PasteDevice(CDevice* source, uint32_t linkFlags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int channel, uint32_t linkFlags) override;

    // The System page's text.
    std::string GetInformationText();
    // 113; 122 and 127 (names with the routing mode, then the link masks).
    void SendDeviceName();
    void SendChannelNames();

    // The family's defaults for this device's model.
    void InitDefaultSettings(CMirtaSettings& settings, CMirtaPresetHeader& header, const std::string& name) const;
    void InitNetworkChannelNames() { m_networkNames = SMirtaNetworkNames::Defaults(); }

    CMirtaDeviceInfo& Info() { return m_info; }
    CMirtaSettings& CurrentSettings() { return *m_current; }
    CMirtaPresetHeader& CurrentHeader() { return m_currentHeader; }
    CMirtaPresetHeader& PresetHeader(int slot) { return m_presetHeaders[slot]; }
    CMirtaSettings& PresetSettings(int slot) { return m_presetSettings[slot]; }
    bool IsPresetUsed(int slot) const { return slot >= 0 && slot < kPresetSlots && m_used[slot] != 0; }
    // Ignored outside the slots.
    void SetPresetUsed(int slot, bool used);
    int GetSelectedPreset() const { return m_selectedPreset; }
    // Empty outside 0-15.
    std::string GetNetworkInputName(int index) const;
    std::string GetNetworkOutputName(int index) const;
    // Mutex held.
    CRemoteFileInfo& ReportedRemoteFileInfo() { return m_transfer.ReportedInfo(); }
    int32_t GetSerialNumber() const { return static_cast<int32_t>(m_status[kStatusWords - 1]); }
    void SetSerialNumber(int32_t serial) { m_status[kStatusWords - 1] = static_cast<uint32_t>(serial); }
    uint32_t GetMessageErrorCount() const { return m_messageErrorCount.load(); }
    void SetMessageErrorCount(uint32_t count) { m_messageErrorCount = count; }
    uint32_t GetFireAlarmMute() const { return m_fireAlarmMute.load(); }
    void SetFireAlarmMute(uint32_t state) { m_fireAlarmMute = state; }
    // User-interface thread: what the panel shows, read by the meters on the
    // I/O thread.
    void NotePanelState(int view, int selectedChannel, bool open);
    // Open and showing inputs (0) or the mixer (37); outputs (1) or the
    // mixer; the dynamic EQ view (3) with this channel selected.
    bool IsInputMeterViewShown() const;
    bool IsOutputMeterViewShown() const;
    bool IsDeqMeterViewShown(int channel) const;
    // Set while a block the device sent is applied: nothing marks the
    // preset modified then.
    bool IsReceiving() const { return m_receiving != 0; }
    uint8_t GetGpio(int contact) const { return contact >= 0 && contact < 4 ? m_info.gpio[contact] : 0; }
    bool IsEqBypassed(int channel) const { return channel >= 0 && channel < kChannels && m_eqBypassAll[channel]; }
    int32_t GetFrontImageId() const { return m_frontImageId; }

protected:
    uint32_t GetLockWord() const override { return m_info.lockWord; }
    uint32_t GetAccessBits() const override { return m_info.accessBits; }

    CMirtaPanelHooks* PanelHooks();
    // The panel built on the user-interface thread takes the sample rate
    // and is laid out and redrawn.
    void OnControlPanelBuilt() override;
    void ClearEqBypassState();
    // Mutex held: the header and blocks of preset number 0-100.
    void QueuePreset(int preset);
    void QueueNetworkNameRequests();
    // The strips and compressor graphs again, the panel redrawn (1037);
    // showView switches to the current view first.
    void RefreshPanel(bool showView);
    // 1037 with the panel, when there is one.
    void RedrawPanel();
    std::unique_ptr<CMessage> BuildStoreMessage(int slot) const;
    // Mutex held: what the transfer asks to send; a finished download goes
    // to the user interface, which loads it.
    void ApplyTransferStep(CMirtaRemoteFileTransfer::SStep step);
    void TakeDownloadedFile(const std::vector<uint8_t>& image);

    // Per channel: all unlocked EQ bands held bypassed, and which were
    // active before.
    std::array<uint8_t, kChannels> m_eqBypassAll{};
    std::array<uint32_t, kChannels> m_bypassMemory{};

private:
    class CWizardSteps;
    // A read and tested preset into the current one, the blocks queued
    // under one hold; then no preset is current and the graphs recompute.
    void TakePreset(const CMirtaPresetHeader& header, const CMirtaSettings& settings, bool clearLocks);
    // The EQ, dynamic EQ and compressor graphs again, and 1037.
    void RedrawWithGraphs();
    // The clipboard's header fields a paste takes: all but the sample rate,
    // the routing mode and the reserved tail.
    void TakePastedHeaderFields(const CMirtaPresetHeader& from);
    template <class> friend class CDeviceChannelHost;
    CProcObj* FindObject(const CParameterAddress& address);
    // Whether the access lock refuses a user change of the address.
    bool IsRefused(const CParameterAddress& address);
    // False where a change stays on the addressed channel.
    bool ReachesLinkedChannels(const CParameterAddress& address);
    bool IsApplyingValues() const { return IsReceiving(); }
    CParameterValue GetDeviceLevelValue(const CParameterAddress& address);
    friend class CMirtaCommands;
    friend class CMirtaLockTarget;
    // Channel -1: the command of the parameter's row, if any.
    void SetDeviceLevelValue(const CParameterValue& value);
    // Command 32: unlock with the PIN, or lock with a new one.
    void RunLockCommand();
    // Commands 11 and 30.
    void RunFirmwareCommand();
    bool IsEqCommandEnabled(int channel);
    bool IsCrossoverMode() const;
    // Bypass all EQ of the channel and those linked with it, or restore
    // exactly the bands it bypassed.
    void ToggleEqBypassAll(int channel);

    // The device-level frames (MirtaMessages.cpp), mutex held.
    void DropFrame(int32_t command, uint32_t length, const uint8_t* payload);
    void OnDeviceInformation(const uint8_t* payload);
    void OnMeters(uint32_t length, const uint8_t* payload);
    void OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload);
    void OnPresetDirectory(uint32_t length, const uint8_t* payload);
    void OnPresetHeader(uint32_t length, const uint8_t* payload);
    void OnStoredBlock(uint32_t length, const uint8_t* payload);
    void OnCurrentBlock(uint32_t length, const uint8_t* payload);
    void OnGpio(const uint8_t* payload);
    void OnNetworkNames(int32_t command, uint32_t length, const uint8_t* payload);
    void OnWallPanelRelay(uint32_t length, const uint8_t* data);
    void OnProgress();
    void QueueSettingsRefetch();
    // User-interface thread.
    void PostToMainWindow(uint32_t message, uintptr_t wParam);
    // The panel shows its view again and is redrawn (1050); only when it
    // shows `view`, for view >= 0.
    void ShowViewAgain(int view = -1);
    // The current-preset caption repaints.
    void NotifyPresetCaption();
    // 1037 with the panel, then 1060.
    void RedrawAndRefreshRemotes();
    // Values the device reported, applied through the core with the
    // receiving flag (and around the matrix rows the busy flag) set, each put
    // back as it was.
    void ApplyReported(const std::vector<CParameterValue>& values, std::size_t busyBegin, std::size_t busyEnd);
    // The values through the core without sending them, links followed.
    void ApplyThroughCore(const std::vector<CParameterValue>& values);

    // A target's entry; object 0 a channel, 1 and 12 a cross-point.
    void FillItemEntry(CRemoteItemEntry& entry, int32_t object, int32_t channel, int32_t input) const;
    // The three target groups in order, each when its filter passes.
    int AppendItems(std::vector<CRemoteItemEntry>& items, bool channels, bool outputsOnly, bool crossPoints) const;
    std::string ItemText(int32_t channel, int32_t input, int32_t object, bool gain);

    SMirtaModel m_model;
    CMirtaDeviceInfo m_info;
    CMirtaPresetHeader m_currentHeader;
    std::array<CMirtaPresetHeader, kPresetSlots> m_presetHeaders;
    std::array<uint8_t, kPresetSlots> m_used{};
    std::vector<CMirtaSettings> m_presetSettings;
    int32_t m_selectedPreset = 0;
    std::array<uint32_t, kStatusWords> m_status{};
    SMirtaNetworkNames m_networkNames;
    uint8_t m_busy = 0;
    uint8_t m_receiving = 0;
    uint8_t m_showGlobalEq = 0;
    std::atomic<int> m_panelView{-1};
    std::atomic<int> m_panelChannel{0};
    std::atomic<bool> m_panelOpen{false};
    // Reported with the meters on the I/O thread.
    std::atomic<uint32_t> m_messageErrorCount{0};
    std::atomic<uint32_t> m_fireAlarmMute{0};
    CMirtaRemoteFileTransfer m_transfer;
    std::unique_ptr<CRemoteFile> m_remoteFile;
    std::unique_ptr<CMirtaSettings> m_current;
    int32_t m_frontImageId = 0;
    std::unique_ptr<CImageResource> m_frontImage;
    CUpdateIconHolder m_updateIcon;
    std::unique_ptr<CTileMeterCache> m_tileCache = std::make_unique<CTileMeterCache>();
};
