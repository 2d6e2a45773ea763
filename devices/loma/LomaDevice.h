#pragma once
// The loudspeaker processor with two inputs and two or four outputs: its
// information record, current preset, 25 preset slots in the device and the
// values it reads back. Channels count inputs first (0 and 1), then the
// outputs; names and links use slots (inputs 0-3, outputs 4-7).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/system/DSPDevice.h"
#include "core/system/MainWindowInterface.h"
#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaPresetStore.h"
#include "devices/shared/TileRenderer.h"
#include "devices/shared/UpdateIcon.h"
#include "platform/CString.h"

namespace LomaPresetFiles {
struct SOutputChannel;
}

class CFilterObj;
class CImageResource;
class CLomaPanelHooks;
class CProcObj;

class CLomaDevice : public CDSPDevice
{
public:
    static constexpr int kChannelCapacity = CLomaSettings::kChannels;
    // The rows of the panel's preset list; index 20 of its value is the
    // selected row.
    static constexpr int kListedPresets = 20;
    static constexpr uint32_t kFirmwareStartTimeout = 1000;
    // Device-level parameters the device itself refers to.
    static constexpr int32_t kCurrentPresetParameter = 18;

    CLomaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    ~CLomaDevice() override;

    // The device part, then {u32 1, info, current settings and header, the
    // used slots among 0-24}. A part that lists more than 25 slots, one
    // outside 0-24 or twice, or ends short is refused with nothing taken; a
    // whole one gives the device the info's MAC.
    bool Serialize(CXPArchive& ar) override;

    int GetNumChannels() override { return GetNumInputs() + GetNumOutputs(); }
    int GetChannelCapacity() override { return kChannelCapacity; }
    int GetNumInputs() override { return m_model.inputs; }
    int GetNumOutputs() override { return m_model.outputs; }
    int GetDeviceType() override;
    // Empty for a channel the model lacks.
    std::string GetChannelName(int channel) override;
    CRectangle GetTileMeterRect(const CRectangle& tile) override;

    // The rack tile (LomaTile.cpp): the face by model, and the meter section
    // (barsOnly: the bars alone) drawn from the device's gradient cache.
    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;
    // What the bars show now: levels and scales in dB.
    STileMeters GetTileMeters();
    const CTileMeterCache& GetTileMeterCache() const { return *m_tileCache; }
    static const STileLook& TileLook();
    // The picture of the tile's face, by brand and model.
    static int TileLogoId(int32_t modelCode);
    // The meter level above -1 dB.
    bool IsChannelClipping(int channel) override;

    // No PIN: the family is never locked.
    void ShowControlPanel() override;
    // A file of the model's line with its header, else refused with a
    // warning; one that cannot be read turns keep-alives back on. False when
    // nothing started.
    bool UpgradeFirmware(const CString& path) override;
    uint32_t GetFirmwareVersion() override { return m_store.info.firmwareVersion; }
    // A version other than 0 below the newest file of the model's line.
    bool IsFirmwareUpdateAvailable() override;
    void QueueMessage(std::unique_ptr<CMessage> message) override;
    // The library's progress window closes too: no more answers will come.
    void Disconnect() override;

    // --- Device messages and synchronisation (LomaMessages.cpp) -----------
    // I/O thread, mutex held: each frame is checked before it is read, then
    // the requests it implies are queued and the rest handed over.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    void OnAcknowledged(int32_t command) override;
    // 0 fetches the device's settings, any other value sends the system's.
    void SyncToDevice(int direction) override;
    // Preset 0 (current) to 25 (slot 24); block 0 inputs, 1 outputs or 125
    // the header. Null for anything else.
    std::unique_ptr<CMessage> BuildSettingsBlock(int preset, int block);
    // 117 {slot, 44, the slot's name}; null outside slots 0-24.
    std::unique_ptr<CMessage> BuildPresetNameMessage(int slot) const;
    const std::array<uint8_t, 44>& GetStatusRecord() const { return m_status; }

    // --- Parameter access (LomaValues.cpp) -------------------------------
    // Channel -1 answers the device's own values; a channel address its
    // object in the current settings, the meters as the connection allows.
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    // A device-level command, or a channel value on its object and the
    // channels linked with it; any channel change but a mute or a meter marks
    // the current preset modified unless values are being applied. A message
    // goes only with send, while online.
    void SetParameterValue(const CParameterValue& value, bool send, bool keep) override;
    // Device-level commands read their row's column; channels are linked.
    int GetLinkBehaviour(const CParameterValue& value) override;
    // I/O thread, mutex held: a channel's block read back, decoded here and
    // applied on the user-interface thread. False for a frame of no channel
    // of the model, or one shorter than its block, which is dropped whole.
    bool OnParameterMessage(const CMessage& frame) override;

    // Both channels inputs, or both outputs of the model, and b in a's mask.
    bool IsChannelLinked(int a, int b) const;
    // --- Channel links (LomaChannelLinks.cpp) ----------------------------
    // The input masks, then the output masks.
    static constexpr std::size_t kLinkBytes = 8;
    // The current header takes the masks; 127 goes with them, each group's
    // members take its lowest member's settings and both channel blocks
    // follow.
    void ApplyChannelLinks(const std::array<uint8_t, kLinkBytes>& links);
    // In the current settings, between channels of one kind: everything but
    // the matrix. Nothing onto itself or across kinds.
    void CopyChannelSettings(int source, int target);
    // Inputs 0-5 EQ and 6 the high-pass; outputs 0-7 EQ, 8 high-, 9 low-pass.
    CFilterObj* GetFilterObject(int channel, int index);

    // Clears the modified mark, or sets it on a current preset that has none
    // while values are not being applied, and redraws its name.
    void SetPresetModified(bool modified) override;
    bool IsSuppressingModified() const { return m_suppressModified != 0; }

    // dB: -200 offline, else the channel's level meter; 0 for another channel.
    float GetMeterLevel(int channel);
    std::string GetSystemInfoText();
    // The panel's 48 dB slopes, its DEQ button (48 kHz only) and layout.
    void OnSampleRateChanged(uint32_t sampleRate);
    // The panel built on first opening catches up with the sample rate.
    void OnControlPanelBuilt() override;

    // --- Files (LomaFiles.cpp) -------------------------------------------
    // The readers refuse a file with their box and change nothing; each
    // answers whether it was done. The library: slots 0-24 and their used
    // flags; loading queues the used slots' uploads.
    virtual bool SaveLibraryFile(const CString& path);
    virtual bool LoadLibraryFile(const CString& path);
    // The current header and settings.
    virtual bool SavePresetFile(const CString& path);
    virtual bool SaveLockedPresetFile(const CString& path, const CLomaPresetHeader& header,
                                      const CLomaSettings& settings, const std::string& password);
    virtual bool LoadPresetFile(const CString& path);
    // unlock: the password is asked and, when right, the locks are cleared.
    virtual bool LoadLockedPresetFile(const CString& path, bool unlock);
    // Output slot 4 + o: its gain, delay, limiter and filters, no name.
    // Loading sets every output linked with it and sends the outputs block.
    bool SaveOutputChannelFile(int slot, const CString& path);
    bool LoadOutputChannelFile(int slot, const CString& path);

    // --- The channel menu and pastes (LomaClipboard.cpp) -------------------
    // The panel's right click on a name slot (inputs 0-1, outputs 4 + o):
    // the menu at the cursor through the main window, then its command.
    void ShowChannelContextMenu(int slot);
    // The menu's items for the slot and the clipboard's kind; none for a
    // slot the model lacks.
    std::vector<CMainWindowInterface::SMenuItem> ChannelMenuItems(int slot);
    // The menu id - 35000 (1-10) on the slot and the channels linked with it.
    void OnChannelMenuCommand(int command, int slot);
    // A link group's copies from another Loma device, as its flags allow;
    // nothing from another family or across channel kinds.
    void PasteDevice(CDevice* source, uint32_t flags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags) override;

    const SLomaModel& GetModel() const { return m_model; }
    int32_t GetOutputReferenceLevel() const { return m_model.outputReferenceLevel; }
    int32_t GetInputReferenceLevel() const { return m_model.inputReferenceLevel; }
    // The family's defaults, at this model's reference levels.
    void ResetPresetRecords(CLomaSettings& settings, CLomaPresetHeader& header, const std::string& name) const;

    CDeviceInfo& Info() { return m_store.info; }
    CLomaSettings& CurrentSettings() { return *m_store.current; }
    CLomaPresetHeader& CurrentHeader() { return m_store.currentHeader; }
    CLomaPresetHeader& PresetHeader(int slot) { return m_store.headers[slot]; }
    CLomaSettings& PresetSettings(int slot) { return m_store.settings[slot]; }
    bool IsPresetUsed(int slot) const;
    // Ignored outside the slots.
    void SetPresetUsed(int slot, bool used);
    uint8_t GetCurrentPreset() const { return m_store.GetCurrentPreset(); }
    void SetCurrentPreset(uint8_t value) { m_store.SetCurrentPreset(value); }
    int GetSelectedPresetRow() const { return m_selectedPresetRow; }
    const CString& GetFirmwarePath() const { return m_firmwarePath; }

private:
    friend class CLomaCommands;
    friend class CLomaChannelHost;
    CLomaPanelHooks* PanelHooks();
    // The device-level commands (LomaCommands.cpp).
    void SetDeviceLevelValue(const CParameterValue& value);
    // A channel's object, and the channels linked with it (LomaChannelPath.cpp).
    void SetChannelValue(const CParameterValue& value, bool send, bool keep);
    void OnDeviceInformation(const uint8_t* payload);
    void OnMeters(uint32_t length, const uint8_t* payload);
    void OnPresetDirectory(uint32_t length, const uint8_t* payload);
    void OnPresetHeader(uint32_t length, const uint8_t* payload);
    void OnPresetBlock(uint32_t length, const uint8_t* payload);
    void PostToMainWindow(uint32_t message, uintptr_t wParam);
    // User-interface thread: the panel's view again, and a posted redraw.
    void ShowPanelViewAgain();
    // User-interface thread: the values through the core, as the device's
    // own changes (not sent back, passed on to linked devices), marking
    // nothing modified.
    void ApplyReadBack(const std::vector<CParameterValue>& values);
    CProcObj* FindObject(const CParameterAddress& address);
    CParameterValue GetDeviceLevelValue(const CParameterAddress& address);
    CParameterValue GetMeterValue(const CParameterAddress& address, const CProcObj& meter);

    // What the file readers read into before anything is taken (LomaFiles.cpp).
    struct SScratchPreset;
    SScratchPreset Scratch() const;
    // Under the mutex: the current header and settings, sent whole; then
    // none current any more and the panel redrawn.
    void TakePreset(const SScratchPreset& read, bool clearLocks);
    void RedrawPanel(bool graphs);
    std::optional<int> OutputOfSlot(int slot) const;
    bool IsInputSlot(int slot) const;
    bool IsOutputSlot(int slot) const;
    void CopyToClipboard(int32_t kind, int slot);
    void PasteInputFromClipboard(bool eqOnly, int slot);
    void PasteOutputFromClipboard(bool eqOnly, int slot);
    void PasteDeviceFromClipboard();
    // The current header takes a pasted one's but its sample rate and
    // device byte 1.
    void TakeHeaderForPaste(const CLomaPresetHeader& from);
    // Mutex held: the header, inputs and outputs blocks of the current preset.
    void QueueCurrentPreset();
    void ReadOutput(int output, LomaPresetFiles::SOutputChannel& channel);
    void WriteOutput(int output, const LomaPresetFiles::SOutputChannel& channel);

    const SLomaModel& m_model;
    uint8_t m_suppressModified = 0;
    CLomaPresetStore m_store;
    // The first 44 bytes of the device's last status report.
    std::array<uint8_t, 44> m_status{};
    int32_t m_selectedPresetRow = 0;
    CString m_firmwarePath;
    std::unique_ptr<CImageResource> m_tileLogo;
    std::unique_ptr<CTileMeterCache> m_tileCache;
    CUpdateIconHolder m_updateIcon;
};
