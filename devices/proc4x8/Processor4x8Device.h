#pragma once
// The second-generation 4-input/8-output processor's device model, shared by
// the families that run it unchanged: its current settings and 100 preset
// slots with the bodies that read them, over the 4x8 base. A family adds its
// tables (models, brands, images, firmware line).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/proc4x8/FirCoefficients.h"
#include "devices/proc4x8/Processor4x8Base.h"
#include "devices/proc4x8/Meters4x8.h"
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/DeviceInfo.h"
#include "devices/shared/PresetSlots.h"
#include "devices/shared/TileRenderer.h"
#include "platform/CString.h"

class CXPArchive;
struct SPinLockOptions;

// What a family names its files (the extensions without their dots, which
// choose the reader) and its output-channel file dialogs, and which locked
// preset files it reads.
struct SFamilyFileTexts {
    const wchar_t* presetExtension;
    const wchar_t* lockedPresetExtension;
    const wchar_t* libraryExtension;
    const wchar_t* koraPresetExtension;
    const wchar_t* koraLibraryExtension;
    const wchar_t* loadTitle; // "Load ... Output Channel Settings"
    const wchar_t* loadFilter;
    const wchar_t* loadPattern;
    const wchar_t* saveTitle; // empty: the dialog's own
    const wchar_t* saveFilter;
    const wchar_t* savePattern;
    const wchar_t* extension;     // this family's output-channel files
    const wchar_t* koraExtension; // the first generation's
    // The preset and library files' dialogs.
    const wchar_t* openPresetTitle;
    const wchar_t* openPresetFilter;  // this and the first generation's
    const wchar_t* openPresetPattern; // without locked presets
    const wchar_t* openPresetPatternWithLocked;
    const wchar_t* savePresetTitle;
    const wchar_t* savePresetFilter;
    const wchar_t* savePresetPattern;
    const wchar_t* saveLockedTitle;
    const wchar_t* saveLockedFilter;
    const wchar_t* saveLockedPattern;
    const wchar_t* openLibraryTitle;
    const wchar_t* openLibraryFilter;
    const wchar_t* openLibraryPattern;
    const wchar_t* saveLibraryTitle;
    const wchar_t* saveLibraryFilter;
    const wchar_t* saveLibraryPattern;
    // The locked preset file versions read: 1 up to this one.
    uint32_t newestLockedFileVersion;
};
class CProcessor4x8Device : public CProcessor4x8Base
{
public:
    ~CProcessor4x8Device() override;

    // The system file's device record. Loading reads into scratch records
    // and takes them only when the whole record was read and every listed
    // slot is new and within 0-99; false refuses the file.
    bool Serialize(CXPArchive& ar) override;
    // [u32 1][header][settings], in a memory archive.
    std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob() override;
    // Takes the header and settings only when the blob reads whole with the
    // first word 1.
    void ApplySnapshotBlob(const CSnapshotBlob& blob) override;

    // The rack tile: its header, and the meter section (barsOnly: the bars
    // alone) with the bars drawn from the device's gradient cache.
    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;
    CRectangle GetTileMeterRect(const CRectangle& tile) override;
    // What the bars show now: levels and scales in dB.
    STileMeters GetTileMeters();
    bool IsChannelClipping(int channel) override;
    int GetLinkBehaviour(const CParameterValue& value) override;

    // The 4x8 permissions dialog (Processor4x8Dialogs.cpp).
    bool EditControlPanelPermissions(uint32_t& mask) override;

    // --- Frames from the device (Processor4x8Messages.cpp, Processor4x8Values.cpp)
    // I/O thread, mutex held: they decode, queue the requests a frame implies
    // and hand the rest to the user-interface thread.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    void OnAcknowledged(int32_t command) override;
    bool OnParameterMessage(const CMessage& frame) override;

    // --- The channel parameter path (Processor4x8Parameters.cpp) -------------
    // Channels 0-11 here; channel -1 goes to the device-level commands.
    void SetParameterValue(const CParameterValue& value, bool fromUser, bool keepQueued) override;
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    // Inputs: bands 0-7, 8 high-pass; outputs: 0-15, 16 high-pass, 17
    // low-pass; null otherwise.
    CFilterObj* GetFilterObject(unsigned channel, unsigned band) override;

    // 1000 for model 216, else 2200: the dynamics' reference level.
    void InitDefaultSettings(CSelvaSettings& settings, CSelvaPresetHeader& header, const std::string& name) const;

    static bool HasAesInputs(int32_t modelCode);
    static bool HasAesOutputs(int32_t modelCode);

    // The routing wizard's duplicate of one channel onto another of the same
    // side, inside the current settings: no mutex, no sends, no refresh (the
    // caller sends the blocks). Channels outside 0-11 or of different sides
    // copy nothing.
    void CopyChannelSettings(int from, int to);

    // The routing wizard's target (Processor4x8Wizard.cpp).
    // Rebuilds the current settings for the mode (reset, output mutes, the
    // crossover, the matrix, the links and the leaders' copies) and queues
    // them. The caller keeps the device busy so that the matrix changes leave
    // the mode alone.
    void ApplyRoutingWizard(int mode, const LinkMasks& linkMasks, const CXoverSettings& xover, bool applyXover,
                            bool reset) override;
    // --- Preset, library and output-channel files --------------------------
    // Every reader reads its file once into scratch records, tests them and
    // only then takes them under the device mutex: a refused file changes
    // nothing, sends nothing and says why. Writers write the whole file
    // beside the old one and rename it over, so a failed write keeps it.
    // False from the savers when the file could not be written.
    bool SavePresetFile(const CString& path);
    // The copies come from the locked-settings dialog, the password as UTF-8;
    // only a salted one-way digest of it is written.
    bool SaveLockedPresetFile(const CString& path, CSelvaPresetHeader& header, CSelvaSettings& settings,
                              const std::string& utf8Password);
    bool SaveLibraryFile(const CString& path);
    void LoadPresetFile(const CString& path);
    // Lock marks kept; no password asked.
    void LoadLockedPresetFile(const CString& path);
    // Asks the password and clears every lock mark.
    void LoadLockedPresetFileUnlocked(const CString& path);
    // True when the caller shall show the transfer's progress window.
    bool LoadLibraryFile(const CString& path);
    void LoadKoraPresetFile(const CString& path);
    bool LoadKoraLibraryFile(const CString& path);
    // Output channels 4-11; a load reaches every output linked with it.
    bool SaveOutputChannelFile(int channel, const CString& path);
    void LoadOutputChannelFile(int channel, const CString& path);
    void LoadKoraOutputChannelFile(int channel, const CString& path);
    // False on firmware above 0 and at most 100120.
    bool SupportsLockedSettings() const;

    // --- Copy and paste -----------------------------------------------------
    // The channel's context menu through the main window's popup menu.
    void ShowChannelContextMenu(int channel);
    // Command = menu id - 35000: 1 and 2 the channel files, 3-5 copies,
    // 6-12 pastes.
    void OnChannelMenuCommand(int command, int channel) override;
    // The link copies: a source that is not a 4x8 processor copies nothing.
    void PasteDevice(CDevice* source, uint32_t flags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags) override;

    CSelvaPresetHeader& GetCurrentHeader() { return m_currentHeader; }
    CSelvaSettings& GetCurrentSettings() { return *m_current; }
    CSelvaPresetHeader& GetPresetHeader(int slot) { return m_presetHeaders[slot]; }
    CSelvaSettings& GetPresetSettings(int slot) { return m_presetSettings[slot]; }

    // --- Settings blocks and synchronisation ------------------------------
    static constexpr int kHeaderBlock = 125;
    static constexpr int32_t kBlockCommand = 126;
    static constexpr int32_t kHeaderCommand = 125;
    // preset 0 the current settings, 1-100 slot preset-1; blocks 0-4 give
    // command 126, kHeaderBlock command 125, both kept queued. Null for any
    // other preset or block.
    std::unique_ptr<CMessage> BuildBlockMessage(int preset, int block);
    // The current settings as the device takes a whole slot: header, blocks
    // 0, 1, 3, 4, 2, then the FIR set or FIR-off for slot 0, all under one
    // hold of the device mutex so that the transport never sends part of
    // them. The snapshot apply, the files' after-load step and the routing
    // wizard's apply send through it.
    void QueueCurrentSettings();
    // Mutex held: one slot as QueueCurrentSettings sends the current one.
    void QueuePresetSlot(int preset);
    // Mutex held: the slot's FIR set when its mode is not 0, else FIR off.
    void QueueFirSet(int preset);
    // The steps the device acknowledges one by one of a slot sent by
    // QueuePresetSlot with this header: its five settings blocks, and its
    // FIR chunks and names when the firmware takes FIR.
    uint32_t SlotTransferSteps(const CSelvaPresetHeader& header);
    void CountReply() override;

    // --- FIR --------------------------------------------------------------
    static uint32_t GetFirTapCount(uint8_t mode) { return CFirCoefficients::GetFirTapCount(mode); }
    static int CountMaskBits(uint8_t mask) { return CFirCoefficients::CountMaskBits(mask); }
    static void ComputeFirAlignmentDelays(CFirCoefficients::Coefficients coefficients, uint8_t mode, uint8_t mask,
                                          uint32_t taps, CFirCoefficients::Delays& delays, bool automatic)
    {
        CFirCoefficients::ComputeFirAlignmentDelays(coefficients, mode, mask, taps, delays, automatic);
    }
    bool SupportsFir();
    // Reads one output's coefficients; on false the array is unchanged and
    // the user was told why.
    static bool ReadFirCoefficientFile(const CString& path, std::span<int32_t, CFirCoefficients::kMaxTaps> coefficients,
                                       uint32_t maxCount);
    // Mutex held, as every queueing.
    void SendFirOff(int32_t preset);
    // Mutex held. For slot 0 the set also becomes the current one; from the
    // I/O thread that part, and the panel's, is handed over.
    void UploadFirConfig(uint8_t mode, uint8_t mask, CFirCoefficients::Coefficients coefficients, uint32_t options,
                         const CFirCoefficients::Delays& delays, const CFirCoefficients::Names& names,
                         int32_t preset);

    // --- Presets in the device ---------------------------------------------
    void StorePreset(int slot) override;
    void StoreCurrentPreset() override;
    void DeletePreset() override;
    void ResetToDefaults() override;
    void FlattenLinkedGeq(int channel);
    void ResetChannelPeq(int channel);
    // The slots' records for the shared store and delete steps.
    SPresetSlots<CSelvaPresetHeader, CSelvaSettings> Slots();
    // Command 114 for storing the current settings into the slot.
    std::unique_ptr<CMessage> BuildStoreMessage(int slot) const;
    // The parameter path's bypass-all of a channel's EQ; the word holds the
    // bands it found active.
    void SetEqDefeat(int channel, bool on, int32_t activeBands);

protected:
    // forLoading: made to read a system file into, which builds the preset
    // settings as it reads them (Serialize); until then there are none.
    CProcessor4x8Device(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                        const CMacAddress& mac, UsbHandle usbHandle, bool forLoading = false);

    // The family's file names and dialog texts; without them the channel
    // menu and the file commands open no file dialog.
    virtual const SFamilyFileTexts* FileTexts() const { return nullptr; }
    virtual const STileLook& TileLook() const = 0;
    // How the meters frame's input compressor and dynamic EQ words read.
    virtual Meters4x8::EInputReductionWords InputReductionWords() const
    {
        return Meters4x8::EInputReductionWords::Unsigned;
    }
    // The family's own device-level rows, found before the 4x8 rows of the
    // same numbers.
    virtual std::span<const SDeviceCommandRow<CProcessor4x8Device>> FamilyCommands() const { return {}; }
    const SPinLockOptions& LockOptions() const override;
    int SystemView() const override { return 5; }
    void QueueCurrentHeader() override { QueueMessage(BuildBlockMessage(0, kHeaderBlock)); }

    // The second generation's records for the base's bodies.
    const CPresetHeader4x8& CurrentHeader4x8() const override { return m_currentHeader; }
    const CPresetHeader4x8& StoredHeader4x8(int slot) const override { return m_presetHeaders[slot]; }
    const CGainObj& ChannelGain(int channel) const override { return m_current->gains[channel]; }
    const CGainObj& CrossPointGain(int input, int output) const override;
    int StoredPresetCount() const override { return kPresetCount; }
    bool HasLockedSettings() const override;
    uint32_t LockedFallbackBound() const override;
    void QueueSlot(int preset) override { QueuePresetSlot(preset); }
    SPeriods Periods() const override;
    SInformationRule InformationRule() const override { return {false, std::nullopt}; }
    void OnDisconnected() override { CloseTransferProgress(); }
    void TakeStoredPresetForRecall(int slot) override;
    void CopyStoredPresetForRecall(int slot) override;
    CPresetHeader4x8& EditableCurrentHeader4x8() override { return m_currentHeader; }
    CPresetHeader4x8& EditableStoredHeader4x8(int slot) override { return m_presetHeaders[slot]; }
    // User-interface thread, after a FIR upload of the current settings:
    // the EQ view of an output that now runs FIR is applied again.
    void ShowFirOutputAgain(uint8_t mask);

    // The device-level commands (channel -1) of the parameter path, through
    // the command table of Processor4x8Commands.cpp. A command that asks the
    // user runs on the user-interface thread once the core has released the
    // device mutex.
    void SetDeviceLevelValue(const CParameterValue& value, bool fromUser, bool keepQueued);
    // The family's row of a number, else the 4x8 one; null without either.
    const SDeviceCommandRow<CProcessor4x8Device>* FindCommandRow(int32_t command) const;
    CParameterValue GetDeviceLevelValue(const CParameterAddress& address);
    bool IsDeviceLevelEnabled(const CParameterAddress& address);

private:
    // The bodies of the device-level commands.
    friend class CProcessor4x8Commands;
    // The channel path's answers to the linked-channel step.
    template <class> friend class CDeviceChannelHost;

    int32_t ReferenceLevel() const;
    // The routing wizard's reset: every channel's settings but the matrix,
    // the FIR set and the names back to their defaults.
    void ResetForRoutingWizard();
    class CWizardSteps;
    // A read preset becomes the current one and goes to the device whole,
    // under one hold of the mutex, EQ defeat cleared; then no stored preset
    // is current and the panel is redrawn.
    void TakePreset(const CSelvaPresetHeader& header, const CSelvaSettings& settings, bool clearLocks);
    // Which of the panel's graphs compute again before it is redrawn.
    enum class EGraphs { None, Eq, EqAndDeq, All };
    void RefreshPanel(EGraphs graphs);
    // Command 116 for slot index 0-99, kept queued.
    std::unique_ptr<CMessage> BuildDeleteMessage(int index) const;
    // Mutex held: the listed settings blocks of the current settings.
    void QueueParts(std::initializer_list<int> blocks);
    // Mutex held: the scratch slots take their place and each is sent, or
    // deleted when free.
    struct SLibraryLoad;
    void ApplyLibrary(SLibraryLoad& load);
    // A transfer whose device went away reports no more: its progress
    // window closes.
    void CloseTransferProgress();
    void LoadOutputChannelRecord(int channel, const CString& path, bool firstGeneration);
    // The family's column, else every version this system reads.
    uint32_t NewestLockedFileVersion() const;
    // Commands 1 and 2: the file dialog, then the reader its extension names
    // (compared case-sensitively) or the writer.
    void ChooseOutputChannelFile(bool save, int channel);
    void PasteInput(int command, int channel);
    void PasteOutput(int command, int channel);
    void PasteDeviceFromClipboard();
    void CopyToClipboard(int kind, int channel);
    // An output's crossover types at 96 kHz held to 108 and 208, through the
    // core so that link partners follow; nothing is sent.
    void LimitCrossoverTypes(int channel);
    // Everything of a pasted header but the sample rate and routing mode;
    // the FIR fields only with withFir.
    void CopyHeaderForPaste(const CSelvaPresetHeader& from, bool withFir);
    // Processor4x8Messages.cpp
    void OnPresetDirectory(uint32_t length, const uint8_t* payload);
    void OnPresetHeader(uint32_t length, const uint8_t* payload);
    void OnPresetBlock(uint32_t length, const uint8_t* payload);
    void OnFirChunk(uint32_t length, const uint8_t* payload);
    void OnFirNames(uint32_t length, const uint8_t* payload);
    // A frame that failed its checks: logged once per command, and a load
    // that awaited it ends as failed.
    void DropFrame(int32_t command, uint32_t length, const uint8_t* payload);
    void OnMeters(uint32_t length, const uint8_t* payload);
    void OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload);
    // Queues the FIR chunk and name requests of a preset (0 current, 1-100);
    // returns how many went.
    uint32_t QueueFirRequests(int32_t preset, const CPresetHeader4x8& header, uint32_t timeout);
    // Device parameter 31 (the preset name) repaints, when there is a panel.
    void NotifyPresetName();
    // Message 1037 with the panel, then 1060.
    void RedrawAndRefreshRemotes();
    // Processor4x8Parameters.cpp
    CProcObj* FindObject(const CParameterAddress& address);
    bool IsRefused(const CParameterAddress& address);
    // False where a change stays on the addressed channel.
    bool ReachesLinkedChannels(const CParameterAddress& address);
    bool RunChannelCommand(const CParameterValue& value) override;
    bool IsCrossoverRouting(uint8_t routingMode) const override;
    int PeqBandCount(bool input) const override;

    CSelvaPresetHeader m_currentHeader;
    std::array<CSelvaPresetHeader, kPresetCount> m_presetHeaders;
    std::vector<CSelvaSettings> m_presetSettings;
    bool m_showGlobalEq = false;
    std::unique_ptr<CSelvaSettings> m_current;
};
