#pragma once
// The first wall panel (model 401): up to 40 pages of preset recalls, gain
// and routing changes and source selects on a 128 x 128 display.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/remotes/WallPanelDevice.h"
#include "devices/zepa/ZepaDeviceInfo.h"
#include "devices/zepa/ZepaItemData.h"
#include "devices/zepa/ZepaPageRecords.h"

class CZepaControlPanel;

class CZepaDevice : public CWallPanelDevice
{
public:
    static constexpr uint32_t kMaxStates = 4;
    // No page to show or edit.
    static constexpr uint32_t kNoPage = 0xFFFFFFFF;
    static constexpr uint32_t kPageTimeout = 200;

    CZepaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    ~CZepaDevice() override;

    // The device part, version 1, the information, the page count and per
    // page its type and record. Read into a copy and taken only whole; a page
    // type outside 1 to 4 gives no page and nothing is read for it.
    bool Serialize(CXPArchive& ar) override;
    // I/O thread, mutex held.
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    // 1: timeouts, name and every page to the panel; 0: its information and
    // page list, whose reply asks for each page.
    void SyncToDevice(int direction) override;
    int GetDeviceType() override;

    bool AreRemoteItemsValid() override;
    void SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override;

    // Channel -1 only: the rows of ZepaCommands.cpp.
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override;
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    // 3, 4, 5 or 35: a new page of that kind behind the others.
    void AddPage(uint32_t kind);
    // 1 copy, 2 paste the whole panel.
    void OnChannelMenuCommand(int command, int channel) override;
    // Mutex held: chunk k of the panel picture (137).
    void SendBitmapChunk(uint32_t chunk);
    // Mutex held: the picture's words from chunk 0 on, each acknowledgement
    // bringing the next chunk until the upload ends.
    void StartPictureUpload(std::vector<uint32_t> words);
    void EndPictureUpload() { m_sendingPicture = false; }
    // I/O thread, mutex held: each picture chunk taken brings the next.
    void OnAcknowledged(int32_t command) override;
    // Mutex held: both timeouts (138).
    void SendTimeouts();

    // Mutex held: page i as command 114, unless its record would not fit
    // the send buffer (logged instead). Nothing for an empty slot.
    void SendPage(uint32_t slot);

    CZepaDeviceInfo& Info() { return m_info; }
    // Null for an empty slot or one outside 0-39.
    CZepaItemData* GetPage(uint32_t slot) const;
    // Ignored outside 0-39.
    void SetPage(uint32_t slot, std::unique_ptr<CZepaItemData> page);
    uint32_t GetPageCount() const;
    uint32_t GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(uint32_t page) { m_currentPage = page; }
    const std::array<uint32_t, 3>& GetStatusWords() const { return m_statusWords; }
    // The current page when it is of that type (0: any), else null.
    CZepaItemData* GetCurrentPageOf(int32_t type) const;
    // The drawn panel, once built; null for any other.
    CZepaControlPanel* GetZepaPanel();
    uint32_t GetPictureChunk() const { return m_pictureChunk; }

protected:
    CString FirmwareLine() const override;
    const STileLook& TileLook() const override;
    CMacAddress GetInfoMac() const override { return m_info.GetMac(); }
    uint32_t GetInfoFirmwareVersion() const override { return m_info.GetFirmwareVersion(); }
    uint32_t GetLockWord() const override { return m_info.GetLockWord(); }
    uint32_t GetAccessBits() const override { return m_info.GetAccessBits(); }

private:
    friend class CZepaCommands;
    friend class CZepaLockTarget;

    // The replies; each hands over what the user-interface thread applies.
    void OnPageList(uint32_t length, const uint8_t* payload);
    void OnPage(uint32_t length, const uint8_t* payload);
    // User-interface thread.
    void ApplyPageList(const std::array<bool, kZepaPageSlots>& used);
    void ApplyPage(uint32_t slot, std::unique_ptr<CZepaItemData> page);
    void RedrawPanel();

    CZepaDeviceInfo m_info;
    std::array<uint32_t, 3> m_statusWords{};
    std::array<std::unique_ptr<CZepaItemData>, kZepaPageSlots> m_pages;
    uint32_t m_currentPage = 0;
    uint32_t m_currentState = 0;
    // Decoded on the user-interface thread before chunk 0; read by the I/O
    // thread as the acknowledgements come (mutex held for both).
    std::vector<uint32_t> m_picture;
    uint32_t m_pictureChunk = 0;
    bool m_sendingPicture = false;
};
