/*
 * Keeps the model of a touch wall panel and moves it between the system file, the user interface
 * and the hardware. A page table of words ties table positions to pane slots and holds the users'
 * visibility bits; panes, users and timed presets live in fixed slots beside it. Incoming frames
 * are decoded and counted first, and the model is then changed in handed-over functions that run
 * on the user-interface thread. Table and enable replies trigger further requests, so a load grows
 * as it proceeds. Sending goes the other way, with the pane records queued ahead of the table.
 */
#include "devices/ivra/IvraDevice.h"

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/FamilyIds.h"
#include "core/codec/FaultLog.h"
#include "core/codec/FrameParsing.h"
#include "core/codec/ParameterAddress.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraSettingsFrames.h"
#include "devices/remotes/RemotePageBodies.h"
#include "devices/shared/DeviceCommandTable.h"

namespace {

constexpr int kLogoImage = 4081;
// Written at the head of this class's part of the system file. Serialize takes over the part only
// when the number matches, so a change to the stored layout needs a new value.
constexpr uint32_t kPartVersion = 1;
// The low byte of a page-table word marks the position as used; user visibility starts at bit 8.
constexpr uint32_t kUsedBits = 0xFF;
constexpr uint32_t kAccent = 0xFF009CBE;

// The panel's own commands.
namespace IvraCommand {
constexpr int32_t SetPageTable = 163;
constexpr int32_t Users = 164;
constexpr int32_t SetUsers = 165;
constexpr int32_t Clock = 166;
constexpr int32_t SetClock = 167;
constexpr int32_t ServiceStatus = 168;
constexpr int32_t TimedPresetEnables = 170;
constexpr int32_t SetTimedPresetEnables = 171;
constexpr int32_t TimedPreset = 172;
constexpr int32_t SetTimedPreset = 173;
constexpr int32_t RtcFrequency = 174;
// These three arrive as replies to uploads and share one handler in OnDeviceMessage.
constexpr int32_t ScreensaverBlock = 137;
constexpr int32_t DisplayDataBlock = 169;
constexpr int32_t LogoBlock = 175;
} // namespace IvraCommand

// The IP-command button fields and the daylight-saving region.
constexpr int32_t kButtonFormat = 65;
// The button fields form a continuous range ending here, while the protocol parameter lies outside
// it and has to be tested separately.
constexpr int32_t kButtonFieldsLast = 69;
constexpr int32_t kButtonProtocol = 73;
constexpr int32_t kDaylightRegion = 100;

STileLook MakeTileLook()
{
    STileLook look;
    STileHeaderRow row;
    row.top = 0xFF323232;
    row.middle = 0xFF464646;
    row.bottom = 0xFF323232;
    row.labelColour = kAccent;
    look.rows.push_back(row);
    look.labels = {{ModelCode::Ivra, "Ivra"}};
    return look;
}

// Looks at the low byte only, so visibility bits alone do not make a position used: 0x0100 is
// unused, 0x0103 is used.
bool IsUsed(uint32_t word)
{
    return (word & kUsedBits) != 0;
}

} // namespace

CIvraDevice::CIvraDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac)
    : CWallPanelDevice(core, modelCode, deviceId, name, mac, ModelCode::Ivra, kLogoImage)
{
    // Default names count from 1 while the slots count from 0, so slot 0 is "Timed Preset 1". A
    // name loaded from the file or the panel replaces the default.
    for (uint32_t i = 0; i < kIvraTimedPresets; ++i)
        m_timedPresets[i].name = (boost::format("Timed Preset %d") % (i + 1)).str();
}

CIvraDevice::~CIvraDevice() = default;

int CIvraDevice::GetDeviceType()
{
    return DeviceType::Ivra;
}

CString CIvraDevice::FirmwareLine() const
{
    return L"Ivra";
}

const STileLook& CIvraDevice::TileLook() const
{
    // Built on the first call and shared by all devices of this class afterwards, so the returned
    // reference stays valid.
    static const STileLook look = MakeTileLook();
    return look;
}

bool CIvraDevice::IsClockOffsetLarge() const
{
    // Tests both directions, since the panel's clock may run ahead or behind. An offset of exactly
    // the limit does not count as large.
    return m_clockOffset > kLargeClockOffset || m_clockOffset < -kLargeClockOffset;
}

void CIvraDevice::OnPanelOpening()
{
    // Service mode is decided afresh at each opening by the Shift key, and set before the refresh
    // because the panel's painting asks for it. A service status reply can still switch it on
    // later.
    m_serviceMode = IsShiftHeld() ? 1 : 0;
    if (CControlPanelInterface* panel = GetBuiltControlPanel())
        panel->UpdateLockButton();
}

// --- The model -------------------------------------------------------------------

CIvraItemData* CIvraDevice::GetItem(uint32_t slot) const
{
    // Returns null both for an empty slot and for a number past the end, so callers can pass a
    // slot taken straight from a table word and need only the null test. The device keeps
    // ownership.
    return slot < kIvraPaneSlots ? m_panes[slot].get() : nullptr;
}

void CIvraDevice::SetItem(uint32_t slot, std::unique_ptr<CIvraItemData> pane)
{
    // With a slot out of range nothing is stored and the pane passed in is destroyed on return. A
    // null pane empties the slot.
    if (slot < kIvraPaneSlots)
        m_panes[slot] = std::move(pane);
}

uint32_t CIvraDevice::GetPaneCount() const
{
    uint32_t count = 0;
    for (uint32_t word : m_pageTable)
        count += word != 0 ? 1 : 0;
    return count;
}

void CIvraDevice::SetPaneUserVisible(uint32_t position, uint32_t user, bool visible)
{
    if (position >= kIvraTablePositions || user >= kIvraUserSlots)
        return;
    // User 0 has bit 8, user 1 bit 9 and so on. Showing user 1 turns 0x0003 into 0x0203, and
    // hiding that user clears the same bit without touching the slot bits or the other users.
    const uint32_t bit = 1u << (8 + user);
    m_pageTable[position] = visible ? m_pageTable[position] | bit : m_pageTable[position] & ~bit;
}

uint32_t CIvraDevice::FindFreePaneSlot() const
{
    // When every slot is taken the result is kIvraPaneSlots, a number no slot has; callers must
    // test for it, as SetItem would drop a pane given that slot.
    for (uint32_t slot = 0; slot < kIvraPaneSlots; ++slot)
        if (!m_panes[slot])
            return slot;
    return kIvraPaneSlots;
}

uint32_t CIvraDevice::GetSourceSelectPayloadSize(const CIvraSourceSelectItemData& pane)
{
    return SourceSelectRecordSize(pane);
}

CIvraItemData* CIvraDevice::GetSelectedPane() const
{
    // The selection is a position in the page table, not a slot, so it goes through the table word
    // to reach the pane. A negative value means nothing is selected.
    if (m_selectedPane < 0 || m_selectedPane >= static_cast<int>(kIvraTablePositions))
        return nullptr;
    return GetItem(IvraWordSlot(m_pageTable[static_cast<std::size_t>(m_selectedPane)]));
}

uint32_t CIvraDevice::GetUserCount() const
{
    uint32_t count = 0;
    for (const auto& user : m_users)
        count += user ? 1 : 0;
    return count;
}

std::string CIvraDevice::GetUserName(uint32_t slot) const
{
    const CRemoteUser* user = GetUser(slot);
    return user ? user->GetName() : std::string();
}

void CIvraDevice::SetUser(uint32_t slot, std::unique_ptr<CRemoteUser> user)
{
    if (slot < kIvraUserSlots)
        m_users[slot] = std::move(user);
}

bool CIvraDevice::IsParameterEnabled(const CParameterAddress& address)
{
    if (address.channel != kDeviceLevelChannel)
        return false;
    const int32_t parameter = address.parameter;
    // For the button fields the address index names the button. They are editable only while that
    // button is enabled, and the question is left open with true when the selected pane is of
    // another type.
    if ((parameter >= kButtonFormat && parameter <= kButtonFieldsLast) || parameter == kButtonProtocol) {
        const auto* pane = dynamic_cast<const CIvraIPCommandItemData*>(GetSelectedPane());
        if (!pane)
            return true;
        // A button outside the three has no fields to edit.
        if (address.index < 0 || address.index >= static_cast<int32_t>(pane->buttons.size()))
            return false;
        return pane->buttons[static_cast<std::size_t>(address.index)].enabled != 0;
    }
    // The region can be edited only while daylight saving is on.
    if (parameter == kDaylightRegion)
        return m_info.GetDaylightSaving() != 0;
    return true;
}

// --- The system file ---------------------------------------------------------

bool CIvraDevice::Serialize(CXPArchive& ar)
{
    // The base class's part precedes this one in the file for both directions, so reading would
    // lose its place if the order changed.
    if (!CWallPanelDevice::Serialize(ar))
        return false;
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kPartVersion);
            // From here on each call stands to the left of "&& whole", so a failed item does not
            // stop the later ones from being written, yet the failure still reaches the caller.
            bool whole = m_info.Serialize(ar);
            // Only filled slots are written, without their numbers. A load therefore packs the
            // users from slot 0: users in slots 0 and 2 come back in 0 and 1.
            ar.WriteInt(GetUserCount());
            for (const auto& user : m_users)
                if (user)
                    whole = user->Serialize(ar) && whole;
            for (uint32_t word : m_pageTable)
                ar.WriteInt(word);
            // The records that follow, which is the used positions' count
            // only while each pane is shown at one position.
            uint32_t records = 0;
            for (const auto& pane : m_panes)
                records += pane ? 1 : 0;
            ar.WriteInt(records);
            for (uint32_t slot = 0; slot < kIvraPaneSlots; ++slot)
                if (m_panes[slot]) {
                    // Slot and type precede the record because the loader has to know the type to
                    // create the right pane object before it can read the rest.
                    ar.WriteInt(slot);
                    ar.WriteInt(static_cast<uint32_t>(m_panes[slot]->GetType()));
                    whole = m_panes[slot]->Serialize(ar) && whole;
                }
            for (CIvraTimedPresetRecallItemData& preset : m_timedPresets)
                whole = preset.Serialize(ar) && whole;
            return whole;
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        // A part with another version number is left unread and counts as success; the members
        // keep the values they had.
        if (version != kPartVersion)
            return true;
        // Everything is read into locals and moved into the members at the end, so a failure
        // halfway leaves this class's data unchanged. Starting from a copy of m_info keeps any
        // value the read does not set.
        CIvraDeviceInfo info = m_info;
        uint32_t userCount = 0;
        // The count comes from the file and is checked before it is used to index the fixed user
        // array.
        if (!info.Serialize(ar) || !ar.ReadInt(userCount) || userCount > kIvraUserSlots)
            return false;
        IvraUsers users;
        for (uint32_t i = 0; i < userCount; ++i) {
            users[i] = std::make_unique<CRemoteUser>();
            if (!users[i]->Serialize(ar))
                return false;
        }
        IvraPageTable table{};
        for (uint32_t& word : table)
            if (!ar.ReadInt(word))
                return false;
        uint32_t paneCount = 0;
        if (!ar.ReadInt(paneCount) || paneCount > kIvraPaneSlots)
            return false;
        std::array<std::unique_ptr<CIvraItemData>, kIvraPaneSlots> panes;
        for (uint32_t n = 0; n < paneCount; ++n) {
            uint32_t slot = 0;
            uint32_t type = 0;
            if (!ar.ReadInt(slot) || !ar.ReadInt(type) || slot >= kIvraPaneSlots)
                return false;
            std::unique_ptr<CIvraItemData> pane = MakeIvraPane(type);
            if (!pane)
                continue;
            if (!pane->Serialize(ar))
                return false;
            // Should the file name a slot twice, the later record replaces the earlier.
            panes[slot] = std::move(pane);
        }
        std::array<CIvraTimedPresetRecallItemData, kIvraTimedPresets> presets;
        for (CIvraTimedPresetRecallItemData& preset : presets)
            if (!preset.Serialize(ar))
                return false;
        m_info = info;
        m_users = std::move(users);
        m_pageTable = table;
        m_panes = std::move(panes);
        m_timedPresets = std::move(presets);
        // The address also exists in the base class, so it has to follow the info just loaded.
        SetMac(m_info.GetMac());
        return true;
    } catch (...) {
        // An exception while reading or writing ends here as a logged fault and a false result,
        // and does not reach the caller.
        ReportCodecFault("CIvraDevice::Serialize");
        return false;
    }
}

// --- Frames ----------------------------------------------------------------------

void CIvraDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    // A length without data would make the decoders read through a null pointer, so such a frame
    // is ignored.
    if (length > 0 && !payload)
        return;
    // The shared wall panel code sees each message first; only what it does not take reaches the
    // switch.
    if (OnWallPanelMessage(command, length, payload))
        return;
    switch (command) {
    case Command::DeviceInfo:
        OnInfoReply(length, payload, &CIvraDevice::m_info);
        break;
    case IvraCommand::Clock:
        OnClock(length, payload);
        break;
    case IvraCommand::ServiceStatus:
        if (length < 4) {
            DropLoadFrame(command, length);
            break;
        }
        CountReply();
        // Only a zero switches service mode on. Any other value leaves the mode chosen at opening
        // as it was.
        if (GetU32LE(payload) == 0)
            PostHandOver([](CDevice& device) {
                auto& ivra = static_cast<CIvraDevice&>(device);
                ivra.m_serviceMode = 1;
                ivra.RefreshPanel();
            });
        break;
    case Command::PresetDirectory:
        OnPageTable(length, payload);
        break;
    case IvraCommand::Users:
        OnUsers(length, payload);
        break;
    case Command::PresetSettingsBlock:
        OnPane(length, payload);
        break;
    case IvraCommand::TimedPresetEnables:
        OnTimedPresetEnables(length, payload);
        break;
    case IvraCommand::TimedPreset:
        OnTimedPreset(length, payload);
        break;
    case IvraCommand::ScreensaverBlock:
    case IvraCommand::LogoBlock:
    case IvraCommand::DisplayDataBlock:
        OnUploadAcknowledged(command, length, payload);
        break;
    case Command::DeviceStatusRecord: {
        // Three words of 4 bytes are read, at offsets 0, 4 and 8; extra bytes are ignored. Status
        // frames are not part of a load, so they are not counted as replies.
        if (length < 12) {
            NoteDroppedFrame(command, length);
            break;
        }
        std::array<uint32_t, 3> words{};
        for (std::size_t w = 0; w < words.size(); ++w)
            words[w] = GetU32LE(payload + 4 * w);
        PostHandOver([words](CDevice& device) {
            // The words are stored before the message is posted, so whoever handles it finds the
            // new values in the device.
            static_cast<CIvraDevice&>(device).m_statusWords = words;
            if (CCore* core = device.GetCore())
                core->PostMainMessage(UWM_DEVICE_STATUS_RECORD, reinterpret_cast<uintptr_t>(&device), 0);
        });
        break;
    }
    case Command::DeviceStatusValue:
        if (length < 4) {
            NoteDroppedFrame(command, length);
            break;
        }
        // The value travels in the message itself and nothing is kept in the device.
        if (CCore* core = GetCore())
            core->PostMainMessage(UWM_DEVICE_STATUS_WORD, GetU32LE(payload), 0);
        break;
    default:
        break;
    }
}

void CIvraDevice::OnClock(uint32_t length, const uint8_t* payload)
{
    // A clock frame that cannot be decoded is dropped before it is counted, and the previous
    // offset stays.
    const std::optional<boost::posix_time::ptime> panelTime = DecodeIvraClock(payload, length);
    if (!panelTime) {
        DropLoadFrame(IvraCommand::Clock, length);
        return;
    }
    CountReply();
    // "Now" is read where the offset is applied, on the user-interface thread.
    PostHandOver([time = *panelTime](CDevice& device) {
        auto& ivra = static_cast<CIvraDevice&>(device);
        CCore* core = ivra.GetCore();
        if (!core)
            return;
        ivra.m_clockOffset = IvraClockOffset(core->GetLocalTime(), time);
        core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
        ivra.RefreshPanel();
    });
}

void CIvraDevice::OnPageTable(uint32_t length, const uint8_t* payload)
{
    std::optional<std::vector<uint32_t>> words = DecodeIvraPageTable(payload, length);
    if (!words) {
        DropLoadFrame(Command::PresetDirectory, length);
        return;
    }
    uint32_t requests = 0;
    for (uint32_t word : *words) {
        // A slot past the table names no pane.
        if (word == 0 || IvraWordSlot(word) >= kIvraPaneSlots)
            continue;
        // One request goes out per used position, so a pane shown at two positions is asked for
        // twice and both answers are expected.
        Request(Command::PresetSettingsBlock, IvraWordSlot(word), true);
        ++requests;
    }
    // The new requests are added before this reply is counted. In the other order the load could
    // seem complete while the pane requests are still outstanding.
    AddExpectedReplies(requests);
    CountReply();
    PostHandOver([words = std::move(*words)](CDevice& device) {
        static_cast<CIvraDevice&>(device).ApplyPageTable(words);
    });
}

void CIvraDevice::ApplyPageTable(const std::vector<uint32_t>& words)
{
    // The old words are needed after the table has been overwritten, to find which panes the
    // emptied positions used to show.
    const IvraPageTable old = m_pageTable;
    uint32_t used = 0;
    // A reply shorter than the table leaves the remaining positions as they were, and words beyond
    // the table are ignored.
    for (std::size_t i = 0; i < words.size() && i < kIvraTablePositions; ++i) {
        m_pageTable[i] = words[i];
        used += words[i] != 0 ? 1 : 0;
    }
    // A position emptied frees the pane its old word showed, unless another
    // position still shows it.
    for (std::size_t i = 0; i < words.size() && i < kIvraTablePositions; ++i) {
        // This runs as a second pass because it has to search the finished table. If slot 4 moves
        // from position 2 to position 0, position 2 is now empty but the search finds slot 4 at 0
        // and the pane is kept.
        if (words[i] != 0 || old[i] == 0)
            continue;
        const uint32_t slot = IvraWordSlot(old[i]);
        bool shown = false;
        for (uint32_t word : m_pageTable)
            shown = shown || (word != 0 && IvraWordSlot(word) == slot);
        if (!shown)
            SetItem(slot, nullptr);
    }
    // Compared as unsigned: no selection stays none.
    if (static_cast<uint32_t>(m_selectedPane) >= used)
        m_selectedPane = static_cast<int>(used) - 1;
    RefreshPanel();
}

void CIvraDevice::OnUsers(uint32_t length, const uint8_t* payload)
{
    std::optional<std::vector<SIvraUserRecord>> records = DecodeIvraUsers(payload, length);
    if (!records) {
        DropLoadFrame(IvraCommand::Users, length);
        return;
    }
    CountReply();
    PostHandOver([records = std::move(*records)](CDevice& device) {
        auto& ivra = static_cast<CIvraDevice&>(device);
        for (uint32_t i = 0; i < kIvraUserSlots; ++i) {
            // The reply replaces the whole user list: slots past its end are emptied, and records
            // beyond the last slot are never reached.
            if (i >= records.size()) {
                ivra.m_users[i].reset();
                continue;
            }
            auto user = std::make_unique<CRemoteUser>(records[i].name);
            user->SetUserCode(static_cast<uint32_t>(records[i].code));
            ivra.m_users[i] = std::move(user);
        }
        ivra.RefreshPanel();
    });
}

void CIvraDevice::OnPane(uint32_t length, const uint8_t* payload)
{
    std::optional<SIvraPaneReply> reply = DecodePaneReply(payload, length);
    if (!reply) {
        DropLoadFrame(Command::PresetSettingsBlock, length);
        return;
    }
    // Counted before the type is looked at, since an answer with an unusable pane still settles
    // its request.
    CountReply();
    if (!reply->pane)
        return; // a type of no pane: the slot keeps its own
    // A hand-over is copied as it travels; the pane moves out once, when applied.
    auto pane = std::make_shared<std::unique_ptr<CIvraItemData>>(std::move(reply->pane));
    PostHandOver([slot = reply->slot, pane](CDevice& device) {
        static_cast<CIvraDevice&>(device).ApplyPane(slot, std::move(*pane));
    });
}

void CIvraDevice::ApplyPane(uint32_t slot, std::unique_ptr<CIvraItemData> pane)
{
    if (slot >= kIvraPaneSlots || !pane)
        return;
    // Replacing the pane destroys the one before it, so pointers obtained earlier from GetItem or
    // GetSelectedPane for this slot are no longer valid.
    m_panes[slot] = std::move(pane);
    // The editors show only the selected pane, so a reply for another slot skips the full panel
    // update. The redraw is posted in both cases.
    const bool selected = m_selectedPane >= 0 && m_selectedPane < static_cast<int>(kIvraTablePositions) &&
                          IvraWordSlot(m_pageTable[static_cast<std::size_t>(m_selectedPane)]) == slot;
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (panel && selected)
        panel->UpdateLockButton();
    if (CCore* core = GetCore())
        core->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel), 0);
}

void CIvraDevice::OnTimedPresetEnables(uint32_t length, const uint8_t* payload)
{
    std::optional<std::vector<uint32_t>> values = DecodeIvraTimedPresetEnables(payload, length);
    if (!values) {
        DropLoadFrame(IvraCommand::TimedPresetEnables, length);
        return;
    }
    uint32_t requests = 0;
    std::vector<uint32_t> cleared;
    for (uint32_t i = 0; i < values->size(); ++i) {
        // Values of 1, 0, 1 request presets 0 and 2 and list preset 1 for clearing. As with the
        // page table, the extra requests are announced before this reply is counted.
        if ((*values)[i] != 0) {
            Request(IvraCommand::TimedPreset, i, true);
            ++requests;
        } else {
            cleared.push_back(i);
        }
    }
    AddExpectedReplies(requests);
    CountReply();
    if (cleared.empty())
        return;
    PostHandOver([cleared](CDevice& device) {
        auto& ivra = static_cast<CIvraDevice&>(device);
        for (uint32_t index : cleared) {
            // Clearing resets the first schedule value and the recalled presets; the name and the
            // other schedule values stay.
            ivra.m_timedPresets[index].schedule[0] = 0;
            ivra.m_timedPresets[index].entries.clear();
        }
    });
}

void CIvraDevice::OnTimedPreset(uint32_t length, const uint8_t* payload)
{
    std::optional<SIvraTimedPresetReply> reply = DecodeIvraTimedPreset(payload, length);
    if (!reply) {
        DropLoadFrame(IvraCommand::TimedPreset, length);
        return;
    }
    CountReply();
    PostHandOver([reply = std::move(*reply)](CDevice& device) {
        // The reply names its own preset, so answers may arrive in any order. Only these three
        // fields are taken over.
        CIvraTimedPresetRecallItemData& preset = static_cast<CIvraDevice&>(device).m_timedPresets[reply.index];
        preset.schedule = reply.preset.schedule;
        preset.name = reply.preset.name;
        preset.entries = reply.preset.entries;
    });
}

void CIvraDevice::RefreshPanel()
{
    // The panel may not have been built yet. The update is then skipped, while the redraw message
    // is still posted with a zero in place of the panel.
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (panel)
        panel->UpdateLockButton();
    if (CCore* core = GetCore())
        core->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel), 0);
}

// --- To the panel ----------------------------------------------------------------

void CIvraDevice::SyncToDevice(int direction)
{
    // Any direction other than 0 sends the model to the panel; 0 loads it from there.
    if (direction != 0) {
        SendSettings();
        QueueName();
        SendUsers();
        // Pane records are queued before the page table that refers to them, and timed presets
        // likewise before their enables. Only panes at used positions go out.
        for (uint32_t word : m_pageTable)
            if (IsUsed(word))
                SendPane(IvraWordSlot(word));
        SendPageTable();
        for (uint32_t index = 0; index < kIvraTimedPresets; ++index)
            SendTimedPreset(index);
        SendTimedPresetEnables();
        // Sending does not set the panel's clock. It asks for the time, and the reply brings the
        // offset up to date.
        Request(IvraCommand::Clock, 0, false);
        return;
    }
    // Every answer but the table's and the enables', which ask on.
    StartLoading(6 + kIvraTimedPresets);
    // These six requests are the 6 in the count above, and the loop below supplies the rest. A
    // command added here needs the number raised too. With 4 used positions and 2 enabled presets
    // the replies later add 6 more.
    for (int32_t command : {Command::DeviceInfo, IvraCommand::Clock, IvraCommand::ServiceStatus, IvraCommand::Users,
                            Command::PresetDirectory, IvraCommand::TimedPresetEnables})
        Request(command, 0, false);
    for (uint32_t index = 0; index < kIvraTimedPresets; ++index)
        Request(IvraCommand::TimedPreset, index, true);
}

void CIvraDevice::Request(int32_t command, uint32_t word, bool inFlight)
{
    auto request = std::make_unique<CMessage>(0, command, word);
    request->SetKeepQueued(inFlight);
    QueueMessage(std::move(request));
}

void CIvraDevice::QueueLong(int32_t command, const std::vector<uint8_t>& payload, bool inFlight)
{
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    // For payloads such as the user list and the page table, which are given a longer timeout than
    // the default that SendSettings keeps.
    message->SetTimeout(kLongTimeout);
    message->SetKeepQueued(inFlight);
    QueueMessage(std::move(message));
}

void CIvraDevice::SendSettings()
{
    const std::vector<uint8_t> payload = BuildIvraSettings(m_info);
    QueueMessage(std::make_unique<CMessage>(-1, 0, Command::WallPanelSettings, static_cast<uint32_t>(payload.size()),
                                            payload.data()));
}

void CIvraDevice::SendUsers()
{
    QueueLong(IvraCommand::SetUsers, BuildIvraUsers(m_users), true);
}

void CIvraDevice::SendPageTable()
{
    // Unlike the other long messages here, the table is queued without the keep-queued flag.
    QueueLong(IvraCommand::SetPageTable, BuildIvraPageTable(m_pageTable), false);
}

void CIvraDevice::SendTimedPresetEnables()
{
    QueueLong(IvraCommand::SetTimedPresetEnables, BuildIvraTimedPresetEnables(m_timedPresets), true);
}

void CIvraDevice::SendTimedPreset(uint32_t index)
{
    if (index < kIvraTimedPresets)
        QueueLong(IvraCommand::SetTimedPreset, BuildIvraTimedPreset(index, m_timedPresets[index]), true);
}

void CIvraDevice::SendPane(uint32_t slot)
{
    const CIvraItemData* pane = GetItem(slot);
    // A table word may name a slot that holds no pane, for instance while its record is still
    // being loaded; nothing is sent then.
    if (!pane)
        return;
    QueueRecord(BuildPaneRecord(*pane, slot), kMaxFramePayload, slot, kLongTimeout);
}

void CIvraDevice::SendClock()
{
    if (CCore* core = GetCore()) {
        // The time is taken when the message is queued, not when it leaves, so a wait in the queue
        // makes the panel's clock late by that much.
        const std::vector<uint8_t> payload = BuildIvraClock(core->GetLocalTime());
        auto message = std::make_unique<CMessage>(-1, 0, IvraCommand::SetClock, static_cast<uint32_t>(payload.size()),
                                                  payload.data());
        message->SetKeepQueued(true);
        QueueMessage(std::move(message));
    }
}

void CIvraDevice::SendRtcFrequency()
{
    const std::vector<uint8_t> payload = BuildIvraRtcFrequency(m_rtcFrequency);
    auto message = std::make_unique<CMessage>(-1, 0, IvraCommand::RtcFrequency, static_cast<uint32_t>(payload.size()),
                                              payload.data());
    message->SetKeepQueued(true);
    QueueMessage(std::move(message));
}

// --- Pane queries --------------------------------------------------------------

bool CIvraDevice::AreRemoteItemsValid()
{
    // Only panes at used positions are judged, so one left in a slot that no position shows cannot
    // make the device invalid, and neither does a used position without a pane.
    for (uint32_t word : m_pageTable)
        if (IsUsed(word)) {
            const CIvraItemData* pane = GetItem(IvraWordSlot(word));
            if (pane && !pane->IsValid())
                return false;
        }
    // Timed presets are checked whether enabled or not.
    for (const CIvraTimedPresetRecallItemData& preset : m_timedPresets)
        if (!preset.IsValid())
            return false;
    return true;
}

void CIvraDevice::SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode)
{
    // Goes through the page table, so panes that no position shows keep their old device data. A
    // pane shown twice is given the same values twice.
    for (uint32_t word : m_pageTable)
        if (IsUsed(word))
            if (CIvraItemData* pane = GetItem(IvraWordSlot(word)))
                pane->SetDeviceModel(deviceId, mac, modelCode);
    for (CIvraTimedPresetRecallItemData& preset : m_timedPresets)
        preset.SetDeviceModel(deviceId, mac, modelCode);
}

void CIvraDevice::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    // Goes through the slots instead of the table, so panes that are not shown at any position get
    // the address as well.
    for (const auto& pane : m_panes)
        if (pane)
            pane->AssignDeviceMac(deviceId, mac);
    for (CIvraTimedPresetRecallItemData& preset : m_timedPresets)
        preset.AssignDeviceMac(deviceId, mac);
}
