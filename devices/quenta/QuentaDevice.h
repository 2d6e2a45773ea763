#pragma once
// The 16-output networked processor: every output is fed from the 16
// network inputs through a 16 x 16 matrix; 30 presets in the device.
#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/system/DSPDevice.h"
#include "devices/quenta/QuentaDeviceInfo.h"
#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"
#include "devices/shared/PresetSlots.h"
#include "devices/shared/TileRenderer.h"
#include "devices/shared/UpdateIcon.h"

class CImageResource;
class CQuentaPanelHooks;

// The access bits of this family's own permission rows.
namespace QuentaAccess {
constexpr uint32_t kOutputPhaseView = 0x400;
constexpr uint32_t kOutputMutesEdit = 0x800;
constexpr uint32_t kOutputMutesView = 0x1000;
constexpr uint32_t kPresetStore = 0x2000;
constexpr uint32_t kPresetRecall = 0x4000;
constexpr uint32_t kLinking = 0x8000;
constexpr uint32_t kFiles = 0x10000;
} // namespace QuentaAccess

class CQuentaDevice : public CDSPDevice
{
public:
    static constexpr int kOutputs = 16;
    static constexpr int kNetworkInputs = 16;
    // Slots in the model; the device addresses the first kUsedPresets.
    static constexpr int kPresetSlots = 100;
    static constexpr int kUsedPresets = 30;
    static constexpr int kReducedView = 35;
    static constexpr uint32_t kFirmwareStartTimeout = 1000;
    static constexpr const wchar_t* kFirmwareLine = L"Quenta";
    // BuildBlockMessage's number for the header block.
    static constexpr int kHeaderBlock = 125;
    static constexpr std::size_t kStatusSize = 76;

    CQuentaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    ~CQuentaDevice() override;

    // The system file: the device part, then version 1, the info, current
    // settings and header, and the used slots among the first 30. A part
    // that lists more, an index outside them, one twice, or ends short is
    // refused with nothing taken. Afterwards the panel shows view 0.
    bool Serialize(CXPArchive& ar) override;
    // [u32 1][header][settings] of the current settings.
    std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob() override;
    void ApplySnapshotBlob(const CSnapshotBlob& blob) override;

    int GetNumChannels() override { return kOutputs; }
    int GetChannelCapacity() override { return kOutputs; }
    int GetNumInputs() override { return 0; }
    int GetNumOutputs() override;
    int GetDeviceType() override;
    std::string GetChannelName(int channel) override;
    CRectangle GetTileMeterRect(const CRectangle& tile) override;

    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;
    // Connected and the output's level above -1 dB.
    bool IsChannelClipping(int channel) override;
    // The System view's lines: address, MAC, sample rate, firmware, serial
    // number (left out for 0 and -1) and message error count.
    std::string GetInformationText();

    void ShowControlPanel() override;

    // Channel -1 runs a device-level command; 0-15 changes the output's
    // records and the outputs linked with it. A user change (send) meets
    // the access bits and its message is queued while online.
    void SetParameterValue(const CParameterValue& value, bool send, bool keep) override;
    int GetLinkBehaviour(const CParameterValue& value) override;
    // Both below 16 and other in output's link mask (its own bit included).
    bool IsOutputLinked(int output, int other);
    // Whether the access bits refuse a user change of the address.
    bool IsChangeRefused(const CParameterAddress& address);
    // Fire alarm cleared; an open panel redraws.
    void Disconnect() override;

    // The wall panels' targets: the 16 output gains, then the 256
    // cross-points output-major. Filter 0 both, 1 the outputs, 2 the
    // cross-points, others none.
    int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter) override;
    void GetMuteItems(std::vector<CRemoteItemEntry>& items) override;
    std::string GetGainItemText(int32_t channel, int32_t source, int32_t kind) override;
    std::string GetMuteItemText(int32_t channel, int32_t source, int32_t kind) override;
    // The gains record (command 136) to every wall panel.
    void SendWallPanelGains();

    // Any address: the record's value, or the empty record where it names
    // nothing; meters read offline (and the output meter in fire alarm) as
    // their floor.
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    // The access bit of the address's object in force makes it read-only.
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    // An output's EQ band 0-15, high-pass 16 or low-pass 17; null otherwise.
    CFilterObj* GetFilterObject(int output, int band);
    // Bit 7 of the current preset byte; setting it announces the preset's
    // name again, unless values from the device are being applied.
    void SetPresetModified(bool modified) override;
    bool IsLocked() override { return m_info.IsLocked(); }
    bool UpgradeFirmware(const CString& path) override;
    uint32_t GetFirmwareVersion() override { return m_info.firmwareVersion; }
    bool IsFirmwareUpdateAvailable() override;
    // Runs, in order, what the device reported while the device was busy.
    void ClearBusy() override;

    std::string GetPresetItemText(int index) override;
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override;
    int GetPresetSlotCount() override { return kUsedPresets; }
    void QueueMessage(std::unique_ptr<CMessage> message) override;
    // Mutex held (Connect holds it): 1 pushes the model, 0 pulls the device's.
    void SyncToDevice(int direction) override;

    // I/O thread, mutex held: frames are checked against their layouts
    // before they are read and dropped when short; what they bring is
    // handed over to the user-interface thread.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    bool OnParameterMessage(const CMessage& frame) override;
    void OnAcknowledged(int32_t command) override;
    // The device recalled slot 0-29 itself: the model follows the slot's
    // recall options, muting the outputs unless it keeps them.
    void RecallPresetLocally(int slot);
    // User-interface thread: the panel says what it shows, for the meters.
    void NotePanelState(int view, bool open);
    bool AreMetersShown() const;

    // The header block (kHeaderBlock) or settings block 0-9 of preset 0 (the
    // current settings) or 1-30, in flight; null for anything else.
    std::unique_ptr<CMessage> BuildBlockMessage(int preset, int block) const;
    // Mutex held: the preset's header block, then its blocks 0-9.
    void QueuePresetBlocks(int preset);

    // Empty outside 0-15.
    std::string GetNetworkInputName(int index) const;
    bool IsOutputMutesEditDisabled() { return IsAccessRestricted(QuentaAccess::kOutputMutesEdit); }
    bool IsOutputMutesViewDisabled() { return IsAccessRestricted(QuentaAccess::kOutputMutesView); }
    bool IsOutputPhaseViewDisabled() { return IsAccessRestricted(QuentaAccess::kOutputPhaseView); }

    // Fills the settings and the header with the family's defaults, the
    // outputs lettered on an amplifier model.
    void InitDefaultSettings(CQuentaSettings& settings, CQuentaPresetHeader& header, const std::string& name) const;

    CQuentaDeviceInfo& Info() { return m_info; }
    CQuentaSettings& CurrentSettings() { return *m_current; }
    CQuentaPresetHeader& CurrentHeader() { return m_currentHeader; }
    CQuentaPresetHeader& PresetHeader(int slot) { return m_presetHeaders[slot]; }
    CQuentaSettings& PresetSettings(int slot) { return m_presetSettings[slot]; }
    bool IsPresetUsed(int slot) const { return slot >= 0 && slot < kPresetSlots && m_used[slot] != 0; }
    // Ignored outside the slots.
    void SetPresetUsed(int slot, bool used);
    int GetSelectedPreset() const { return m_selectedPreset; }
    // Ignored outside 0-29.
    void SetSelectedPreset(int slot);
    // The name of slot 0-29, else empty.
    std::string GetPresetName(int slot) const;
    // Bypass All EQ of an output: on, with the bands that were active.
    void SetEqBypass(int output, bool on, uint32_t activeBands);
    bool IsEqBypassed(int output) const { return output >= 0 && output < kOutputs && m_eqBypassed[output] != 0; }

    // The current settings into slot 0-29, keeping the slot's name and, when
    // used, its recall options; 114 goes to the device.
    void StorePreset(int slot) override;
    void StoreCurrentPreset() override;
    // The selected slot, when used: emptied and named by its number.
    void DeletePreset() override;
    // Slot 0-29, when used: 115 goes to the device, which recalls it itself;
    // the model follows the slot's recall options.
    void RecallPreset(int slot);
    // The family's defaults into the current settings with every output
    // muted, sent as the header and ten blocks.
    void ResetToDefaults() override;
    // The unlocked EQ bands of the output and those linked with it go flat;
    // the four output blocks are sent.
    void ResetChannelPeq(int output);
    void SetBusy() override { m_busy = 1; }
    bool IsBusy() const { return m_busy != 0; }
    bool IsSuppressingModified() const { return m_suppressModified != 0; }
    int32_t GetFrontImageId() const { return m_frontImageId; }
    // The last status record (command 128); its word at 72 is the serial number.
    const std::array<uint8_t, kStatusSize>& GetStatus() const { return m_status; }
    uint32_t GetSerialNumber() const;
    bool IsGlobalEqShown() const { return m_showGlobalEq != 0; }
    void SetGlobalEqShown(bool shown) { m_showGlobalEq = shown ? 1 : 0; }
    // What the meter frames report beside the levels.
    uint32_t GetMessageErrorCount() const { return m_messageErrorCount.load(); }
    bool IsFireAlarmMuted() const { return m_fireAlarmMute.load() != 0; }

    // --- Locking (QuentaLock.cpp) ---------------------------------------------
    // Sends the lock word (131) and the access bits (133), keeps both and
    // empties the undo history; the panel follows.
    void SetLock(uint32_t lockWord, uint32_t accessBits);
    // The PIN bits cleared, the option bits kept; only 131 is sent.
    void ClearLock();
    // "Edit Control Panel Permissions" on the mask, modally.
    bool EditControlPanelPermissions(uint32_t& mask) override;

    // --- Output links (QuentaOutputLinks.cpp) ---------------------------------
    // Stores and sends the 16 masks (127); every group's lowest output then
    // gives its settings to the others, and the output blocks follow.
    void SetOutputLinks(const std::array<uint32_t, kOutputs>& masks);
    // Gain, delay, EQ, crossover, limiter and offset gain of one output onto
    // another within the current settings; ignored outside 0-15.
    void CopyOutputSettings(int from, int to);
    // The output names with the mode byte (122), then the link masks (127).
    virtual void SendOutputNames();

    // --- Preset and library files (QuentaFiles.cpp) -----------------------------
    // Each file is read once, tested, and only then taken: the header and
    // settings block and the ten settings blocks go to the device, Bypass All
    // EQ is cleared and no preset is current. A refused file changes nothing.
    void LoadPresetFile(const CString& path);
    // The file's locks stay in force; no password is asked.
    void LoadLockedPresetFile(const CString& path);
    // Asks for the file's password and takes the preset with every lock cleared.
    void LoadLockedPresetFileUnlocked(const CString& path);
    // The 30 slots, sent as the header and ten blocks of each used one and a
    // delete of each empty one; true when taken. A library without a used
    // slot is refused.
    bool LoadLibraryFile(const CString& path);
    bool SavePresetFile(const CString& path);
    bool SaveLibraryFile(const CString& path);

    // --- The output menu, copies and pastes (QuentaClipboard.cpp) ---------------
    // The output's menu at the cursor; a chosen item runs OnChannelMenuCommand.
    void ShowChannelContextMenu(int output);
    // command = menu id - 35000, 1-7.
    void OnChannelMenuCommand(int command, int output) override;
    // Into every output of the output's link group; false, and nothing
    // changed, for a file that is not whole and in range.
    bool LoadOutputChannelFile(int output, const CString& path);
    bool SaveOutputChannelFile(int output, const CString& path);
    // From another Quenta device, leaving out what a "Link All Except"
    // group's flags keep; any other source changes nothing.
    void PasteDevice(CDevice* source, uint32_t flags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags) override;

protected:
    // The lock flow (30, 36), the linking dialog (20) and the preset and
    // library files (22, 23, 26, 27).
    virtual void RunLockCommand();
    virtual void RunLinkingDialog();
    virtual void RunFileCommand(int32_t command);

    uint32_t GetLockWord() const override { return m_info.lockWord; }
    uint32_t GetAccessBits() const override { return m_info.accessBits; }

private:
    friend class CQuentaCommands;
    friend class CQuentaLockTarget;

    CQuentaPanelHooks* PanelHooks();
    void SetDeviceLevelValue(const CParameterValue& value, bool send);
    // The firmware dialog; the version follows only a finished upload.
    void RunFirmwareCommand();
    void SendDeviceName();
    // Bypass All EQ of the output and those linked with it, toggled.
    void ToggleEqBypassAll(int output, bool send);
    std::string TargetText(int32_t channel, int32_t source, int32_t kind, const char* invalid);
    CParameterValue GetDeviceLevelValue(const CParameterAddress& address);
    // Slot 0-29, used: its recalled parts into the current settings and header.
    void CopyRecalledParts(int slot);

    // The frame handlers (QuentaMessages.cpp), I/O thread, mutex held.
    void DropFrame(int32_t command, uint32_t length);
    void OnDeviceInformation(const uint8_t* payload);
    void OnMeters(uint32_t length, const uint8_t* payload);
    void OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload);
    void OnPresetDirectory(uint32_t length, const uint8_t* payload);
    void OnPresetHeader(uint32_t length, const uint8_t* payload);
    void OnPresetBlock(uint32_t length, const uint8_t* payload);
    void OnCurrentBlock(uint32_t length, const uint8_t* payload);
    void OnWallPanelRelay(uint32_t length, const uint8_t* data);
    // Any thread: apply runs on the user-interface thread, after what was
    // handed over while the device was busy.
    void HandOver(std::function<void(CQuentaDevice&)> apply);
    // User-interface thread: values the device reported, through the core
    // without sending them back; with suppressModified none marks the
    // current preset modified.
    void ApplyReportedValues(const std::vector<CParameterValue>& values, bool suppressModified);
    void PostToMainWindow(uint32_t message, uintptr_t wParam);
    // The panel's view selected again and the panel redrawn.
    void PanelTail();
    bool PanelShowsView(int view);
    void NotifyPresetName();
    void RedrawAndCompleteLoad();
    std::unique_ptr<CMessage> BuildStoreMessage(int slot) const;
    // The addressed slots' records for the shared store and delete steps.
    SPresetSlots<CQuentaPresetHeader, CQuentaSettings> Slots();
    void ClearEqBypassState();
    // With a panel: its EQ graphs recomputed and the whole panel redrawn.
    void RedrawWithEqGraphs();
    // A read preset into the current settings, sent whole.
    void TakePreset(const CQuentaPresetHeader& header, const CQuentaSettings& settings, bool clearLocks);
    // Mutex held: the settings blocks of the current settings.
    void QueueParts(std::initializer_list<int> blocks);
    // The clipboard pastes of OnChannelMenuCommand.
    void CopyToClipboard(int32_t kind, int output);
    void PasteOutput(bool eqOnly, int output);
    void PasteDeviceFromClipboard();
    // The header fields a device paste takes: all but the sample rate, the
    // mode byte and the reserved bytes.
    void CopyHeaderForPaste(const CQuentaPresetHeader& from);
    void ChooseOutputChannelFile(bool save, int output);
    // Each output's bar as the tile shows it (QuentaTile.cpp).
    STileMeters GetTileMeters();

    uint8_t m_suppressModified = 0;
    CQuentaDeviceInfo m_info;
    CQuentaPresetHeader m_currentHeader;
    std::array<CQuentaPresetHeader, kPresetSlots> m_presetHeaders;
    std::array<uint8_t, kPresetSlots> m_used{};
    std::vector<CQuentaSettings> m_presetSettings;
    int32_t m_selectedPreset = 0;
    std::array<uint8_t, kStatusSize> m_status{};
    std::array<std::string, kNetworkInputs> m_networkInputNames;
    // Per output: all EQ bands held bypassed, and which were active before.
    std::array<uint8_t, kOutputs> m_eqBypassed{};
    std::array<uint32_t, kOutputs> m_eqBandMasks{};
    uint8_t m_busy = 0;
    uint8_t m_showGlobalEq = 0;
    std::deque<std::function<void(CQuentaDevice&)>> m_heldHandOvers;
    // Set by the user-interface thread, read by the meters on the I/O thread.
    std::atomic<int> m_panelView{0};
    std::atomic<bool> m_panelOpen{false};
    // Set by the meter frames on the I/O thread, read on the user-interface thread.
    std::atomic<uint32_t> m_messageErrorCount{0};
    std::atomic<uint32_t> m_fireAlarmMute{0};
    std::unique_ptr<CQuentaSettings> m_current;
    int32_t m_frontImageId = 0;
    std::unique_ptr<CImageResource> m_frontImage;
    CTileMeterCache m_tileCache;
    CUpdateIconHolder m_updateIcon;
};
