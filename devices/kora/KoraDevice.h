#pragma once
// The first-generation 4-input/8-output processor and the amplifier models
// with six outputs that share its parameter model: its current settings, the
// 30 stored presets it uses of 100 slots, and the first generation's blocks,
// over the 4x8 base.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/Processor4x8Base.h"

class CXPArchive;

class CKoraDevice : public CProcessor4x8Base
{
public:
    // The stored presets the device holds (slots 0-29).
    static constexpr int kStoredPresets = 30;
    static constexpr int32_t kHeaderPart = 125;
    static constexpr int32_t kHeaderCommand = 125;
    static constexpr int32_t kBlockCommand = 126;
    // Firmware at or below this takes no locked settings.
    static constexpr uint32_t kLastLockedFirmware = 600371;
    // The error-count line shows only on firmware above this.
    static constexpr uint32_t kLastFirmwareWithoutErrorCount = 600302;

    CKoraDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac,
                UsbHandle usbHandle = 0);
    ~CKoraDevice() override;

    int GetDeviceType() override;
    int GetNumOutputs() override;
    int GetLinkBehaviour(const CParameterValue& value) override;

    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;
    CRectangle GetTileMeterRect(const CRectangle& tile) override;
    bool IsChannelClipping(int channel) override;
    // The bars' readings, inputs first.
    STileMeters GetTileMeters();
    const STileLook& TileLook() const;

    // --- The routing wizard's result (KoraRoutingWizardApply.cpp) ------------
    // User-interface thread, the device kept busy by the caller so that the
    // matrix changes leave the mode alone.
    void ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover, bool applyXover,
                            bool reset) override;
    // Channels 0-11 of one side; in the current settings, nothing sent.
    void CopyChannelSettings(int from, int to);
    // "Edit Control Panel Permissions" (KoraPermissions.cpp).
    bool EditControlPanelPermissions(uint32_t& mask) override;

    bool HasInputPairModes() const;
    bool HasOutputPairModes() const;
    uint32_t GetSampleRate() const { return m_info.sampleRate; }
    // Locked with restricted access, and both the DEQ view's access bits set.
    bool IsDeqViewRestricted();

    // One settings slot to the factory defaults of the model: only the
    // objects and the header fields the defaults name change. The readers'
    // scratch records take them with the device's model code.
    static void InitDefaultSettings(int32_t modelCode, CKoraSettings& settings, CKoraPresetHeader& header,
                                    const std::string& name);
    void InitDefaultSettings(CKoraSettings& settings, CKoraPresetHeader& header, const std::string& name) const
    {
        InitDefaultSettings(GetModelCode(), settings, header, name);
    }

    // Preset 0 the current settings, 1-30 stored slot preset - 1; part 125
    // the header (command 125), parts 0-3 the blocks (command 126), kept
    // queued. Null for any other preset or part.
    std::unique_ptr<CMessage> BuildSettingsMessage(int preset, int part) const;

    // --- Frames from the device (KoraMessages.cpp) ---------------------------
    // I/O thread, mutex held: each frame is checked before it is read; the
    // handlers queue the requests it implies and hand the rest to the
    // user-interface thread.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    void OnAcknowledged(int32_t command) override;
    bool OnParameterMessage(const CMessage& frame) override;
    // Firmware not yet reported, or above 600371.
    bool SupportsLockedSettings() const;

    // --- Parameter access (KoraParameters.cpp) --------------------------------
    // Channel -1 runs the device-level commands (KoraCommands.cpp); a channel
    // of the model takes the 4x8 channel path over this generation's rows.
    void SetParameterValue(const CParameterValue& value, bool send, bool keepQueued) override;
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    // Inputs: bands 0-5, 6 the high-pass; outputs: 0-7, 8 the high-pass, 9
    // the low-pass; null otherwise.
    CFilterObj* GetFilterObject(unsigned channel, unsigned band) override;
    bool ShowsGlobalEq() const { return m_showGlobalEq; }
    void SetShowGlobalEq(bool shown) { m_showGlobalEq = shown; }
    CProcessor4x8PanelHooks* Panel() { return PanelHooks(); }

    // --- Presets and the sample rate (KoraPresets.cpp) -------------------------
    // Slot 0-29: 114 with the slot's own name, the slot takes the current
    // settings (a whole-EQ bypass stored as before it) and becomes current.
    void StorePreset(int slot) override;
    void StoreCurrentPreset() override;
    // The selected slot: 116, emptied and renamed "Preset n".
    void DeletePreset() override;
    // 48000 and 96000 in turn (anything else becomes 48000), then 121.
    void SwitchSampleRate();
    // Factory defaults named "Current Settings", every output muted, then
    // block 3, the header and blocks 0, 1, 2.
    void ResetToDefaults() override;
    // The unlocked PEQ bands of the channel and those linked with it back to
    // their defaults, then their blocks.
    void ResetChannelPeq(int channel);
    // Command 114 for storing the current settings into the slot.
    std::unique_ptr<CMessage> BuildStoreMessage(int slot) const;

    // --- System file and snapshots (KoraPresets.cpp) --------------------------
    // Writes the used stored presets 0-29; reads into scratch records, any
    // slot 0-99 once, and takes them only when the whole part was read.
    bool Serialize(CXPArchive& ar) override;
    // [u32 1][header][settings][0], built in memory.
    std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob() override;
    // Takes a blob that reads whole with the first word 1; sends the current
    // settings either way and leaves no preset current.
    void ApplySnapshotBlob(const CSnapshotBlob& blob) override;

    // --- Preset, library and output-channel files (KoraFiles.cpp,
    // KoraChannelFiles.cpp) -------------------------------------------------
    // Each reader reads its file once into scratch records, tests them and
    // only then takes them under the device mutex: a refused file changes
    // nothing, sends nothing and says why. False from the savers when the
    // file could not be written.
    bool SavePresetFile(const CString& path);
    // The copies come from the locked-settings dialog; only a salted key of
    // the password is written.
    bool SaveLockedPresetFile(const CString& path, CKoraPresetHeader& header, CKoraSettings& settings,
                              const std::string& utf8Password);
    bool SaveLibraryFile(const CString& path);
    void LoadPresetFile(const CString& path);
    // Locks kept; no password asked.
    void LoadLockedPresetFile(const CString& path);
    // Asks the password and clears every lock.
    void LoadLockedPresetFileUnlocked(const CString& path);
    // True when the caller shall show the upload's progress window.
    bool LoadLibraryFile(const CString& path);
    // Output channels 4-11; a load reaches every output linked with it.
    bool SaveOutputChannelFile(int channel, const CString& path);
    void LoadOutputChannelFile(int channel, const CString& path);
    // Commands 23, 24, 27 and 28: the file dialog, then the reader its
    // extension names (compared case-sensitively) or the writer. The locked
    // save (24 with SHIFT) asks `chooseLocks` for the locks in the copies it
    // is given and the password; none cancels.
    using LockChooser = std::function<std::optional<std::string>(CKoraSettings&, CKoraPresetHeader&)>;
    void OpenPresetFile();
    void SavePresetFileCommand(const LockChooser& chooseLocks);
    void SaveLibraryFileCommand();
    void OpenLibraryFileCommand();

    // --- Copy and paste (KoraClipboard.cpp) -----------------------------------
    // The channel's context menu through the main window's popup menu.
    void ShowChannelContextMenu(int channel);
    // Command = menu id - 35000.
    void OnChannelMenuCommand(int command, int channel) override;
    // The link copies: a source of another family copies nothing.
    void PasteDevice(CDevice* source, uint32_t flags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags) override;

    CKoraPresetHeader& GetCurrentHeader() { return m_currentHeader; }
    CKoraSettings& GetCurrentSettings() { return *m_current; }
    CKoraPresetHeader& GetPresetHeader(int slot) { return m_presetHeaders[slot]; }
    CKoraSettings& GetPresetSettings(int slot) { return m_presetSettings[slot]; }

protected:
    bool IsFamilyModel() const override;
    int BrandImageIdOf(int32_t modelCode) const override;
    CString FirmwareLine() const override;

    const CPresetHeader4x8& CurrentHeader4x8() const override { return m_currentHeader; }
    const CPresetHeader4x8& StoredHeader4x8(int slot) const override { return m_presetHeaders[slot]; }
    const CGainObj& ChannelGain(int channel) const override { return m_current->gains[channel]; }
    const CGainObj& CrossPointGain(int input, int output) const override;
    int StoredPresetCount() const override { return kStoredPresets; }
    bool HasLockedSettings() const override;
    uint32_t LockedFallbackBound() const override { return kLastLockedFirmware; }
    void QueueSlot(int preset) override;
    SPeriods Periods() const override;
    SInformationRule InformationRule() const override { return {true, kLastFirmwareWithoutErrorCount}; }
    void TakeStoredPresetForRecall(int slot) override;
    void CopyStoredPresetForRecall(int slot) override;
    CPresetHeader4x8& EditableCurrentHeader4x8() override { return m_currentHeader; }
    CPresetHeader4x8& EditableStoredHeader4x8(int slot) override { return m_presetHeaders[slot]; }
    const SPinLockOptions& LockOptions() const override;
    int SystemView() const override { return kSystemView; }
    void QueueCurrentHeader() override;
    int32_t PresetNameParameter() const override { return kCurrentPresetNameParameter; }
    bool RunChannelCommand(const CParameterValue& value) override;
    bool IsCrossoverRouting(uint8_t routingMode) const override { return routingMode > 1; }
    int PeqBandCount(bool input) const override;

private:
    static constexpr int kSystemView = 4;
    static constexpr int32_t kCurrentPresetNameParameter = 30;

    class CWizardSteps;
    // Mutex held: every channel object to its factory default, the matrix
    // and the header kept.
    void ResetForRoutingWizard();

    // The channel path's answers to the linked-channel step.
    template <class> friend class CDeviceChannelHost;
    // The access bits that refuse a user change of the address.
    static uint32_t RefusingBits(const CParameterAddress& address);
    bool IsRefused(const CParameterAddress& address);
    bool ReachesLinkedChannels(const CParameterAddress& address);
    // Mutex held: the listed parts of the current settings, in that order.
    void QueueParts(std::initializer_list<int> parts);
    // The reset and the snapshot end with the panel's graphs
    // computed again and its window redrawn.
    void RefreshPanelGraphs();

    void OnMeters(uint32_t length, const uint8_t* payload);
    void OnPresetDirectory(uint32_t length, const uint8_t* payload);
    void OnPresetHeader(uint32_t length, const uint8_t* payload);
    void OnPresetBlock(uint32_t length, const uint8_t* payload);
    // 136 and 139: the gains or mutes record of this device and model.
    void OnRemoteRecord(int32_t command, uint32_t length, const uint8_t* payload);
    // A frame that failed its checks; a load that awaited it ends as failed.
    void DropFrame(int32_t command, uint32_t length, const uint8_t* payload);
    CProcObj* FindObject(const CParameterAddress& address);

    // Files (KoraFiles.cpp, KoraChannelFiles.cpp).
    struct SScratchPreset;
    bool ReadLockedFile(const CString& path, PresetFiles4x8::SKoraLockedPassword& password, SScratchPreset& read);
    // A read preset becomes the current one and goes to the device whole
    // under one hold of the mutex, EQ bypass cleared; no stored preset is
    // current after it.
    void TakePreset(const CKoraPresetHeader& header, const CKoraSettings& settings, bool clearLocks);
    // With a panel: every graph computes again (or none), then the redraw.
    void RefreshPanel(bool graphs);
    std::unique_ptr<CMessage> BuildDeleteMessage(int index) const;
    void ChooseOutputChannelFile(bool save, int channel);

    // Copy and paste (KoraClipboard.cpp).
    void CopyToClipboard(int kind, int channel);
    void PasteFromClipboard(int command, int channel);
    // The channels of c's side in its link mask, in order, c always among
    // them.
    std::vector<int> LinkedChannels(int channel) const;
    // Mutex held: at 96 kHz an output's crossover types are held to 108 and
    // 208; each change is kept for the link partners.
    void ClampCrossoverTypes(int channel, std::vector<CParameterValue>& limited);
    // Mutex free: the kept changes through the core, so that link partners
    // follow; nothing is sent.
    void PassLimitsToPartners(const std::vector<CParameterValue>& limited);
    // What a pasted header brings: all but the sample rate, the routing mode
    // and the 16 bytes that end it.
    void CopyHeaderForPaste(const CKoraPresetHeader& from);

    bool m_showGlobalEq = false;
    CKoraPresetHeader m_currentHeader;
    std::array<CKoraPresetHeader, kPresetCount> m_presetHeaders;
    std::vector<CKoraSettings> m_presetSettings;
    std::unique_ptr<CKoraSettings> m_current;
};
