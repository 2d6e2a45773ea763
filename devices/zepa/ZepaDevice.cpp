/*
 * Keeps a wall panel's pages in fixed slots beside its information record and moves both between
 * the system file, the panel and the user interface. A load begins in SyncToDevice(0) with two
 * requests; OnPageList asks for each page in use and OnPage takes the answers. These two handlers
 * leave m_pages alone and post closures, through which ApplyPageList and ApplyPage change the
 * slots on the user-interface thread. An empty slot is a null pointer, and gaps between pages are
 * allowed, so loops over m_pages must test each entry.
 */
#include "devices/zepa/ZepaDevice.h"


#include "core/codec/ByteOrder.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/FaultLog.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"

namespace {

constexpr int kLogoImage = 4081;
constexpr uint32_t kPartVersion = 1;

// Serialize writes these type numbers to the system file, so a number must keep its class. Any
// other number gives null.
std::unique_ptr<CZepaItemData> MakePage(uint32_t type)
{
    switch (type) {
    case 1: return std::make_unique<CZepaPresetRecallItemData>();
    case 2: return std::make_unique<CZepaGainChangeItemData>();
    case 3: return std::make_unique<CZepaRoutingChangeItemData>();
    case 4: return std::make_unique<CZepaSourceSelectItemData>();
    default: return nullptr;
    }
}

STileLook MakeTileLook()
{
    STileLook look;
    STileHeaderRow row;
    row.top = 0xFF323232;
    row.middle = 0xFF464646;
    row.bottom = 0xFF323232;
    look.rows.push_back(row);
    look.labels = {{ModelCode::Zepa, "Nilo"}};
    return look;
}

} // namespace

CZepaDevice::CZepaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac)
    : CWallPanelDevice(core, modelCode, deviceId, name, mac, ModelCode::Zepa, kLogoImage)
{
}

CZepaDevice::~CZepaDevice() = default;

int CZepaDevice::GetDeviceType()
{
    return DeviceType::Zepa;
}

CString CZepaDevice::FirmwareLine() const
{
    return L"Zepa1";
}

const STileLook& CZepaDevice::TileLook() const
{
    // Built at the first call and kept, so the returned reference stays valid.
    static const STileLook look = MakeTileLook();
    return look;
}

CZepaItemData* CZepaDevice::GetPage(uint32_t slot) const
{
    // The slot keeps ownership. kNoPage lies beyond the last slot and so gives null, which lets
    // callers pass the current page unchecked.
    return slot < kZepaPageSlots ? m_pages[slot].get() : nullptr;
}

void CZepaDevice::SetPage(uint32_t slot, std::unique_ptr<CZepaItemData> page)
{
    // The page that was in the slot is destroyed, and pointers obtained from GetPage for it become
    // invalid. A null page empties the slot.
    if (slot < kZepaPageSlots)
        m_pages[slot] = std::move(page);
}

uint32_t CZepaDevice::GetPageCount() const
{
    uint32_t count = 0;
    for (const auto& page : m_pages)
        count += page ? 1 : 0;
    return count;
}

// --- The system file ---------------------------------------------------------

bool CZepaDevice::Serialize(CXPArchive& ar)
{
    if (!CWallPanelDevice::Serialize(ar))
        return false;
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kPartVersion);
            m_info.Serialize(ar);
            ar.WriteInt(GetPageCount());
            bool whole = true;
            for (const auto& page : m_pages)
                if (page) {
                    ar.WriteInt(page->GetType());
                    // The call stands left of && so that it runs for every page even after one has
                    // failed; the failure still reaches the return value.
                    whole = page->Serialize(ar) && whole;
                }
            return whole;
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        // Another version is no error: reading stops here, and the information and pages stay as
        // they were.
        if (version != kPartVersion)
            return true;
        CZepaDeviceInfo info = m_info;
        uint32_t count = 0;
        // The limit on count also keeps next inside the array below.
        if (!info.Serialize(ar) || !ar.ReadInt(count) || count > kZepaPageSlots)
            return false;
        std::array<std::unique_ptr<CZepaItemData>, kZepaPageSlots> pages;
        uint32_t next = 0;
        for (uint32_t n = 0; n < count; ++n) {
            uint32_t type = 0;
            if (!ar.ReadInt(type))
                return false;
            std::unique_ptr<CZepaItemData> page = MakePage(type);
            if (!page)
                continue;
            if (!page->Serialize(ar))
                return false;
            // Slot numbers are not stored, so pages close up: those saved from slots 0, 2 and 5
            // come back in 0, 1 and 2. Counting with next instead of n keeps a skipped type from
            // leaving a gap.
            pages[next++] = std::move(page);
        }
        m_info = info;
        m_pages = std::move(pages);
        // The device takes over the address found in the loaded information, after nothing can
        // fail any more.
        SetMac(m_info.GetMac());
        return true;
    } catch (...) {
        ReportCodecFault("CZepaDevice::Serialize");
        return false;
    }
}

// --- Frames ----------------------------------------------------------------------

void CZepaDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    // Below this line a null payload can only come with length 0.
    if (length > 0 && !payload)
        return;
    // The common wall panel handling sees each frame first; what it takes never reaches the
    // switch.
    if (OnWallPanelMessage(command, length, payload))
        return;
    switch (command) {
    case Command::DeviceInfo:
        OnInfoReply(length, payload, &CZepaDevice::m_info);
        break;
    case Command::PresetDirectory:
        OnPageList(length, payload);
        break;
    case Command::PresetSettingsBlock:
        OnPage(length, payload);
        break;
    case Command::DeviceStatusRecord:
        // Three little-endian words at bytes 0, 4 and 8. A shorter frame is dropped whole, and
        // bytes after the twelfth are ignored.
        if (length < 12) {
            DropLoadFrame(command, length);
            break;
        }
        for (std::size_t w = 0; w < m_statusWords.size(); ++w)
            m_statusWords[w] = GetU32LE(payload + 4 * w);
        break;
    default:
        break;
    }
}

void CZepaDevice::OnPageList(uint32_t length, const uint8_t* payload)
{
    const auto used = DecodePageList(payload, length);
    if (!used) {
        DropLoadFrame(Command::PresetDirectory, length);
        return;
    }
    uint32_t requests = 0;
    for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot) {
        if (!(*used)[slot])
            continue;
        // Every request shares one header: in flight, none replaces another.
        auto request = std::make_unique<CMessage>(0, Command::PresetSettingsBlock, slot);
        request->SetKeepQueued(true);
        QueueMessage(std::move(request));
        ++requests;
    }
    // Add before counting this reply. The load starts with 2 expected replies; if the information
    // came first, counting here would reach 2 of 2 with the pages still to come. With 7 pages in
    // use the total becomes 9.
    AddExpectedReplies(requests);
    CountReply();
    // The closure carries its own copy of the flags, because the local is gone when the other
    // thread runs it.
    PostHandOver([used = *used](CDevice& device) { static_cast<CZepaDevice&>(device).ApplyPageList(used); });
}

void CZepaDevice::OnPage(uint32_t length, const uint8_t* payload)
{
    std::optional<SZepaPageReply> reply = DecodePageReply(payload, length);
    if (!reply) {
        DropLoadFrame(Command::PresetSettingsBlock, length);
        return;
    }
    // Counted before the test for a page, since an answer without a usable page is still one of
    // the expected replies.
    CountReply();
    if (!reply->page)
        return; // a type of no page: the slot keeps its own
    // A hand-over is copied as it travels; the page moves out once, when applied.
    auto page = std::make_shared<std::unique_ptr<CZepaItemData>>(std::move(reply->page));
    PostHandOver([slot = reply->slot, page](CDevice& device) {
        static_cast<CZepaDevice&>(device).ApplyPage(slot, std::move(*page));
    });
}

void CZepaDevice::ApplyPageList(const std::array<bool, kZepaPageSlots>& used)
{
    // Slots in use keep their old page until the new one arrives; only unused slots are emptied
    // here. A current page of 7 with 5 pages listed becomes 4.
    uint32_t count = 0;
    for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot) {
        if (used[slot])
            ++count;
        else
            m_pages[slot].reset();
    }
    // The current page follows the count down; none left: no page.
    if (m_currentPage >= count)
        m_currentPage = count - 1;
    // With count 0 the subtraction above wraps to 0xFFFFFFFF, which is kNoPage. No page will
    // follow to cause a redraw, so it is asked for here.
    if (count == 0)
        RedrawPanel();
}

void CZepaDevice::ApplyPage(uint32_t slot, std::unique_ptr<CZepaItemData> page)
{
    if (slot >= kZepaPageSlots || !page)
        return;
    m_pages[slot] = std::move(page);
    CControlPanelInterface* panel = GetControlPanel();
    // Only the page being shown changes the editors; the redraw below is asked for whichever slot
    // arrived.
    if (panel && slot == m_currentPage)
        panel->UpdateView();
    RedrawPanel();
}

void CZepaDevice::RedrawPanel()
{
    // Posted to the main window instead of drawn here. The panel pointer may be null when none has
    // been built.
    if (CCore* core = GetCore())
        core->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetControlPanel()), 0);
}

// --- To the panel ----------------------------------------------------------------

void CZepaDevice::SyncToDevice(int direction)
{
    if (direction != 0) {
        uint8_t timeouts[8];
        // Screensaver first, then display off, each little-endian: 10 seconds is sent as 0A 00 00
        // 00.
        PutU32LE(timeouts, m_info.GetScreensaverTimeout());
        PutU32LE(timeouts + 4, m_info.GetDisplayOffTimeout());
        QueueMessage(std::make_unique<CMessage>(-1, 0, Command::WallPanelSettings, sizeof timeouts, timeouts));
        QueueName();
        // Goes through all slots, not up to GetPageCount(), because pages may lie behind a gap;
        // SendPage skips the empty ones.
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot)
            SendPage(slot);
        return;
    }
    // The information and the list; the list's reply adds its pages.
    StartLoading(2);
    QueueMessage(std::make_unique<CMessage>(0, Command::DeviceInfo, 0u));
    QueueMessage(std::make_unique<CMessage>(0, Command::PresetDirectory, 0u));
}

void CZepaDevice::SendPage(uint32_t slot)
{
    const CZepaItemData* page = GetPage(slot);
    if (!page)
        return;
    QueueRecord(BuildPageRecord(*page, slot), kZepaSendBufferSize, slot, kPageTimeout);
}

// --- Page queries --------------------------------------------------------------

bool CZepaDevice::AreRemoteItemsValid()
{
    // Empty slots do not count against the result, so a panel without pages is valid.
    for (const auto& page : m_pages)
        if (page && !page->IsValid())
            return false;
    return true;
}

void CZepaDevice::SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode)
{
    for (const auto& page : m_pages)
        if (page)
            page->SetDeviceModel(deviceId, mac, modelCode);
}

void CZepaDevice::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    for (const auto& page : m_pages)
        if (page)
            page->AssignDeviceMac(deviceId, mac);
}
