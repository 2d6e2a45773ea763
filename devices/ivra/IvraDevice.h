#pragma once
// The touch wall panel (model 405): up to 100 coloured panes in a page
// table with per-user visibility, ten users, ten timed presets and a clock.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/ivra/IvraDeviceInfo.h"
#include "devices/ivra/IvraItemData.h"
#include "devices/ivra/IvraPaneRecords.h"
#include "devices/ivra/IvraTableFrames.h"
#include "devices/ivra/IvraTimedPresetFrames.h"
#include "devices/ivra/IvraUploads.h"
#include "devices/ivra/IvraUserFrames.h"
#include "devices/remotes/WallPanelDevice.h"

class CIvraCommands;
class CIvraLockTarget;

class CIvraDevice : public CWallPanelDevice
{
public:
    static constexpr int kNoPane = -1;
    static constexpr uint32_t kLongTimeout = 200;
    static constexpr uint32_t kDefaultRtcFrequency = 3276800; // 32768.00 Hz
    // More than this many seconds between the clocks lights the lamp.
    static constexpr int32_t kLargeClockOffset = 60;

    CIvraDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    ~CIvraDevice() override;

    // The device part, version 1, the information, the users, the page
    // table, the number of panes and each by slot, and the timed presets. Read into copies and
    // taken only whole; a pane type outside 1 to 5 is skipped unread.
    bool Serialize(CXPArchive& ar) override;
    // I/O thread, mutex held.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    // 1: settings, name, users, panes, table, timed presets, enables, then
    // asks the panel's time; 0: asks for everything, the replies asking on.
    void SyncToDevice(int direction) override;
    int GetDeviceType() override;
    bool IsParameterEnabled(const CParameterAddress& address) override;

    // The command table (IvraCommands.cpp): channel -1 only.
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override;
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    // 1 copies the whole panel to the core's clipboard, 2 pastes it.
    void OnChannelMenuCommand(int command, int channel) override;
    // A pane of type 3, 4, 5, 35 or 63 at the first free slot and position.
    void AddPage(int command);
    void SetSelectedPaneColour(uint32_t argb);
    // Command 30 locks or unlocks with a PIN (IvraLock.cpp); command 1 runs
    // the firmware dialog.
    void RunLockCommand();
    void RunFirmwareCommand();
    // The whole panel to the core's clipboard and back (IvraClipboard.cpp);
    // a paste without a valid copy does nothing.
    void CopyToClipboard();
    void PasteFromClipboard();

    // The uploads (IvraDeviceUploads.cpp). User-interface thread: the file
    // dialog, the checks, block 0 and the modal progress.
    void UploadPicture(IvraUpload::EPicture picture);
    void UploadDisplayData();
    // Mutex held: the block of the file in memory (137, 175, 169).
    void SendScreensaverBlock(uint32_t index);
    void SendLogoBlock(uint32_t index);
    void SendDisplayDataBlock(uint32_t index);
    // The file against the controller's layout block; false after its message.
    static bool CheckDisplayDataFile(std::span<const uint8_t> file, std::span<const uint8_t> layout);
    // Which layout block the display-data upload checks against; a test
    // passes its fixture. Returns the one set before.
    using FlashLayoutSource = std::span<const uint8_t> (*)();
    static FlashLayoutSource SetFlashLayoutSource(FlashLayoutSource source);

    bool AreRemoteItemsValid() override;
    void SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

    // Mutex held: the senders.
    void SendSettings();
    void SendUsers();
    void SendPageTable();
    void SendTimedPresetEnables();
    void SendTimedPreset(uint32_t index);
    // Nothing for an empty slot or one outside 0-99.
    void SendPane(uint32_t slot);
    // The computer's time now, from the core's clock.
    void SendClock();
    void SendRtcFrequency();

    CIvraDeviceInfo& Info() { return m_info; }
    const CIvraDeviceInfo& Info() const { return m_info; }
    // Null for an empty slot or one outside 0-99.
    CIvraItemData* GetItem(uint32_t slot) const;
    // Ignored outside 0-99.
    void SetItem(uint32_t slot, std::unique_ptr<CIvraItemData> pane);
    IvraPageTable& PageTable() { return m_pageTable; }
    const IvraPageTable& PageTable() const { return m_pageTable; }
    // The number of non-zero words.
    uint32_t GetPaneCount() const;
    void SetPaneUserVisible(uint32_t position, uint32_t user, bool visible);
    // The first empty slot, 100 when all are used.
    uint32_t FindFreePaneSlot() const;
    static uint32_t GetSourceSelectPayloadSize(const CIvraSourceSelectItemData& pane);
    // The pane shown at the selected position, or null.
    CIvraItemData* GetSelectedPane() const;
    int GetSelectedPosition() const { return m_selectedPane; }
    int GetSelectedUser() const { return m_selectedUser; }
    int GetSelectedState() const { return m_selectedState; }
    int GetSelectedTimedPreset() const { return m_selectedTimedPreset; }
    void SetSelectedPosition(int position) { m_selectedPane = position; }

    uint32_t GetUserCount() const;
    std::string GetUserName(uint32_t slot) const;
    CRemoteUser* GetUser(uint32_t slot) const { return slot < kIvraUserSlots ? m_users[slot].get() : nullptr; }
    void SetUser(uint32_t slot, std::unique_ptr<CRemoteUser> user);

    CIvraTimedPresetRecallItemData& TimedPreset(uint32_t index) { return m_timedPresets.at(index); }
    const std::array<CIvraTimedPresetRecallItemData, kIvraTimedPresets>& TimedPresets() const
    {
        return m_timedPresets;
    }

    int32_t GetClockOffset() const { return m_clockOffset; }
    void SetClockOffset(int32_t seconds) { m_clockOffset = seconds; }
    bool IsClockOffsetLarge() const;
    uint32_t GetRtcFrequency() const { return m_rtcFrequency; }
    uint8_t GetServiceMode() const { return m_serviceMode; }
    const std::array<uint32_t, 3>& GetStatusWords() const { return m_statusWords; }

protected:
    CString FirmwareLine() const override;
    const STileLook& TileLook() const override;
    CMacAddress GetInfoMac() const override { return m_info.GetMac(); }
    uint32_t GetInfoFirmwareVersion() const override { return m_info.GetFirmwareVersion(); }
    uint32_t GetLockWord() const override { return m_info.GetLockWord(); }
    uint32_t GetAccessBits() const override { return m_info.GetAccessBits(); }
    bool NeedsAttention() override { return IsFirmwareUpdateAvailable() || IsClockOffsetLarge(); }
    // Service mode follows the Shift key at that moment.
    void OnPanelOpening() override;

private:
    friend class CIvraCommands;
    friend class CIvraLockTarget;

    struct SUpload {
        std::vector<uint8_t> file;
        uint32_t count = 0;
        uint32_t index = 0;
    };
    // I/O thread, mutex held: the panel's acknowledgement of a block.
    void OnUploadAcknowledged(int32_t command, uint32_t length, const uint8_t* payload);
    // Mutex held: the block by the upload's command.
    void SendUploadBlock(int32_t command, uint32_t index);
    void SendBlock(int32_t command, SUpload& upload, uint32_t index);
    // User-interface thread: the file read whole, none when it cannot be or
    // is larger than an upload takes.
    static std::optional<std::vector<uint8_t>> ReadUploadFile(const CString& path);
    void RunUpload(const wchar_t* title, int32_t command, SUpload& upload, std::vector<uint8_t> file);

    // The replies; each hands over what the user-interface thread applies.
    void OnClock(uint32_t length, const uint8_t* payload);
    void OnPageTable(uint32_t length, const uint8_t* payload);
    void OnUsers(uint32_t length, const uint8_t* payload);
    void OnPane(uint32_t length, const uint8_t* payload);
    void OnTimedPresetEnables(uint32_t length, const uint8_t* payload);
    void OnTimedPreset(uint32_t length, const uint8_t* payload);
    // Mutex held: a request {word} with a reply awaited.
    void Request(int32_t command, uint32_t word, bool inFlight);
    void QueueLong(int32_t command, const std::vector<uint8_t>& payload, bool inFlight);
    // User-interface thread.
    void ApplyPageTable(const std::vector<uint32_t>& words);
    void ApplyPane(uint32_t slot, std::unique_ptr<CIvraItemData> pane);
    // The control panel's refresh and 1037.
    void RefreshPanel();

    CIvraDeviceInfo m_info;
    std::array<uint32_t, 3> m_statusWords{};
    std::array<CIvraTimedPresetRecallItemData, kIvraTimedPresets> m_timedPresets;
    IvraPageTable m_pageTable{};
    std::array<std::unique_ptr<CIvraItemData>, kIvraPaneSlots> m_panes;
    int m_selectedPane = 0;
    int m_selectedState = 0;
    int m_selectedUser = 0;
    int m_selectedTimedPreset = 0;
    IvraUsers m_users;
    int32_t m_clockOffset = 0;
    uint32_t m_rtcFrequency = kDefaultRtcFrequency;
    uint8_t m_serviceMode = 0;
    // The screensaver and the logo share one (one at a time).
    SUpload m_image;
    int32_t m_imageCommand = 0;
    SUpload m_flash;
};
