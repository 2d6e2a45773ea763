// The touch panel's device-level commands (channel -1): their rows of the
// shared command table, the pane menu and AddPage, the lock, and the copy and
// paste of a whole panel.
#include <algorithm>
#include <charconv>

#include <boost/format.hpp>

#include "core/system/Core.h"
#include "core/system/MainWindowInterface.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraPanelHooks.h"
#include "devices/ivra/IvraUploads.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/FixedText.h"
#include "platform/ColourDialog.h"

namespace {

constexpr int32_t kIdentifyCommand = 112;
constexpr std::size_t kDeviceNameField = 50;
constexpr std::size_t kDeviceNameKept = 49;
// A record travels in one frame: no entry is added past this.
constexpr uint32_t kRecordLimit = 1400;
constexpr uint32_t kMaxPanes = 100;
// The bounds of a gain pane's range. GainCap replaces the upper one with 0 for a pane that holds
// matrix gains.
constexpr int32_t kMaxLevel = 1500;
constexpr int32_t kMinLevel = -3000;
// Shown by Step when the pane's stored step is 0; the stored value itself stays 0.
constexpr int32_t kDefaultStep = 10;
// MoveGain acts on a move only when the address index has this value.
constexpr int32_t kMoveEntryBand = 16;
// A menu id is this base plus the number of the command it stands for, so 35003 is command 3.
constexpr int32_t kMenuBase = 35000;
constexpr uint32_t kNewPaneColour = 0xFF009CBE;
// A page-table word keeps one visibility bit per user from bit 8 up: user 0 is bit 8, user 9 is
// bit 17, and the mask is 0x3FF00. The pane's slot lies above them, from bit 24.
constexpr uint32_t kUserBitsShift = 8;
constexpr uint32_t kUserBitsMask = 0x3FFu << kUserBitsShift;
constexpr uint32_t kRtcMinimum = 3275889;
constexpr uint32_t kRtcMaximum = 3277696;

// The pane class a row needs selected; Any for rows of the device.
enum class EPane { Any = 0, PresetRecall = 1, GainChange = 2, RoutingChange = 3, SourceSelect = 4, IPCommand = 5 };

CParameterValue OnOff(const CParameterAddress& address, bool on)
{
    return CParameterValue(address, on ? 1 : 0, ValueKind::OnOff);
}

CParameterValue Number(const CParameterAddress& address, int32_t number, int32_t kind = ValueKind::Enumeration)
{
    return CParameterValue(address, number, kind);
}

// Carries the address and no reading; the getters return it when there is nothing to show, such as
// a bad index or a missing pane.
CParameterValue Empty(const CParameterAddress& address)
{
    CParameterValue value;
    value.address = address;
    return value;
}

// The sign is tested before the cast, so a negative index, which stands for no selection in places
// here, is refused without being turned into a large unsigned number.
template <class T>
bool InRange(int32_t index, const T& container)
{
    return index >= 0 && static_cast<std::size_t>(index) < container.size();
}

// Null for a command that adds no pane, which is how AddPage tells the two apart. A new pane kind
// needs an entry here and in NewPaneType.
const char* NewPaneName(int command)
{
    switch (command) {
    case 3:
        return "Preset Recall";
    case 4:
        return "Gain Change";
    case 5:
        return "Routing Change";
    case 35:
        return "Source Select";
    case 63:
        return "IP Command";
    default:
        return nullptr;
    }
}

// The numbers are those of EPane, which HasPaneOf compares with the pane's own type. The default
// stands for command 63; other commands do not get here, because AddPage has already refused those
// without a name.
uint32_t NewPaneType(int command)
{
    switch (command) {
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    case 35:
        return 4;
    default:
        return 5;
    }
}

// The user bit of `user` taken out of the word, the higher ones moved down.
uint32_t RemoveUserBit(uint32_t word, uint32_t user)
{
    const uint32_t users = (word & kUserBitsMask) >> kUserBitsShift;
    // Worked on the user bits alone: for users 1011 in binary and user 1, below is 1 and above is
    // 10. Moving above up by one place and joining them gives 101, so user 0 keeps its bit and
    // user 3 becomes user 2.
    const uint32_t below = users & ((1u << user) - 1);
    const uint32_t above = users >> (user + 1);
    // The slot and the other bits outside the mask pass through unchanged.
    return (word & ~kUserBitsMask) | ((below | (above << user)) << kUserBitsShift);
}

} // namespace

// The bodies of the rows: the device's members, which they reach as its
// friend. Every send takes the device mutex: rows that ask run without it.
class CIvraCommands
{
public:
    using D = CIvraDevice;
    using V = CParameterValue;
    using A = CParameterAddress;

    // --- What the commands share --------------------------------------------

    static CIvraPanelHooks* Panel(D& d) { return dynamic_cast<CIvraPanelHooks*>(d.GetBuiltControlPanel()); }
    // Handed to DispatchDeviceCommand along with each row. Bodies that use Panel(d) without a null
    // test rely on it, so their rows must carry panel = true in the table.
    static bool HasPanel(D& d) { return Panel(d) != nullptr; }

    static void Redraw(D& d)
    {
        if (CCore* core = d.GetCore())
            core->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()), 0);
    }
    static void Refresh(D& d) { d.RefreshPanel(); }
    static void RefillLists(D& d)
    {
        if (CIvraPanelHooks* panel = Panel(d))
            panel->RefillLists();
    }
    static void Box(const char* text) { CCore::ShowMessageBox(text, false); }

    // The selection is a position in the page table, while the pane is stored in the slot that the
    // word at this position names. After deletions and moves the two differ: position 2 may well
    // lead to slot 7. Gives -1 when no pane is selected.
    static int SelectedSlot(D& d)
    {
        if (!d.GetSelectedPane())
            return -1;
        return static_cast<int>(IvraWordSlot(d.m_pageTable[static_cast<std::size_t>(d.m_selectedPane)]));
    }
    // Null both when nothing is selected and when the selected pane is of another class. Rows that
    // ask use this form and test it, because the selection may have changed by the time they run.
    template <class Pane>
    static Pane* Selected(D& d)
    {
        return dynamic_cast<Pane*>(d.GetSelectedPane());
    }
    // These references have no null test. They hold because HasPaneOf has checked the selected
    // pane's class just before a row's body is called, so use them only in rows with the matching
    // pane class that do not ask, or after a test with Selected.
    static CIvraGainChangeItemData& Gain(D& d) { return *Selected<CIvraGainChangeItemData>(d); }
    static CIvraRoutingChangeItemData& Routing(D& d) { return *Selected<CIvraRoutingChangeItemData>(d); }
    static CIvraSourceSelectItemData& Source(D& d) { return *Selected<CIvraSourceSelectItemData>(d); }
    static CIvraPresetRecallItemData& Presets(D& d) { return *Selected<CIvraPresetRecallItemData>(d); }
    // Null outside the three buttons.
    static CIvraIPCommandButton* Button(D& d, int32_t band)
    {
        auto* pane = Selected<CIvraIPCommandItemData>(d);
        return pane && InRange(band, pane->buttons) ? &pane->buttons[static_cast<std::size_t>(band)] : nullptr;
    }
    // The index is used unchecked: SelectTimedPreset accepts only indices inside the array, and a
    // paste sets it back to 0.
    static CIvraTimedPresetRecallItemData& TimedPreset(D& d)
    {
        return d.m_timedPresets[static_cast<std::size_t>(d.m_selectedTimedPreset)];
    }

    static void SendPane(D& d)
    {
        CDevice::CScopedLock lock(d);
        // The device is given the storage slot, not the selected position. With no pane selected
        // nothing is sent.
        if (const int slot = SelectedSlot(d); slot >= 0)
            d.SendPane(static_cast<uint32_t>(slot));
    }
    static void SendTable(D& d)
    {
        CDevice::CScopedLock lock(d);
        d.SendPageTable();
    }
    static void SendSettings(D& d)
    {
        CDevice::CScopedLock lock(d);
        d.SendSettings();
    }
    static void SendUsers(D& d)
    {
        CDevice::CScopedLock lock(d);
        d.SendUsers();
    }
    // Schedule edits pass true, so that the enables go out ahead of the record; edits of the name
    // or the entries send the record alone.
    static void SendTimedPreset(D& d, bool enables)
    {
        CDevice::CScopedLock lock(d);
        if (enables)
            d.SendTimedPresetEnables();
        d.SendTimedPreset(static_cast<uint32_t>(d.m_selectedTimedPreset));
    }
    // The pane's edit is shown and sent.
    static void PaneEdited(D& d)
    {
        Redraw(d);
        SendPane(d);
    }
    // The lists are refilled before the redraw is posted, so that the panel is drawn with the new
    // entries.
    static void ListEdited(D& d)
    {
        RefillLists(d);
        PaneEdited(d);
    }

    // --- The device ---------------------------------------------------------------

    static void RenameDevice(D& d, const V& v)
    {
        d.SetName(v.text.size() > kDeviceNameField ? CutAtCharacter(v.text, kDeviceNameKept) : v.text);
        {
            // The inner block holds the mutex for the queueing alone; the window messages are
            // posted after its release.
            CDevice::CScopedLock lock(d);
            d.QueueName();
        }
        if (CCore* core = d.GetCore()) {
            core->PostMainMessage(UWM_PANEL_NAME_CHANGED, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()), 0);
            core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
            core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
        }
    }
    static V DeviceName(D& d, const A& a) { return V(a, d.GetName()); }

    static void Firmware(D& d, const V&) { d.RunFirmwareCommand(); }
    // Fixed readings for buttons that start something rather than hold a state: Off for the
    // firmware row, On for the two colour choosers.
    static V Off(D&, const A& a) { return OnOff(a, false); }
    static V On(D&, const A& a) { return OnOff(a, true); }

    static void Identify(D& d, const V&)
    {
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::make_unique<CMessage>(0, kIdentifyCommand, 0u));
    }

    static void Lock(D& d, const V&) { d.RunLockCommand(); }

    // --- Panes ----------------------------------------------------------------------

    static void DeletePane(D& d, const V&)
    {
        const uint32_t count = d.GetPaneCount();
        // Read before the table is shifted, because the word at the selected position is the link
        // to the pane's slot.
        const int slot = SelectedSlot(d);
        if (count == 0 || slot < 0)
            return;
        d.m_panes[static_cast<std::size_t>(slot)].reset();
        auto& table = d.m_pageTable;
        // The later words move down by one, so that the positions in use stay contiguous from 0,
        // as GetPaneCount and AddPage need. The other panes keep their slots, so sending the table
        // is enough and no pane record is sent again.
        std::move(table.begin() + d.m_selectedPane + 1, table.end(), table.begin() + d.m_selectedPane);
        table.back() = 0;
        const int left = static_cast<int>(count) - 1;
        // With four panes and position 3 deleted, left is 3 and the selection falls to 2. Deleting
        // position 1 keeps 1, which now names the pane that followed. After the last pane is gone
        // the outer max keeps it at 0 rather than -1.
        if (d.m_selectedPane >= left)
            d.m_selectedPane = std::max(left - 1, 0);
        SendTable(d);
        Refresh(d);
    }

    static void BeginRename(D& d, const V&) { Panel(d)->BeginPaneRename(); }

    static void RenamePane(D& d, const V& v)
    {
        CIvraItemData* pane = d.GetSelectedPane();
        if (!pane)
            return;
        pane->SetName(v.text);
        PaneEdited(d);
    }

    static void SelectPosition(D& d, const V& v)
    {
        if (v.value < 0 || v.value >= static_cast<int32_t>(d.GetPaneCount()))
            return;
        d.m_selectedPane = v.value;
        // The selected state is an index into the former pane's states and means nothing in the
        // new one.
        d.m_selectedState = 0;
        Refresh(d);
    }
    static V SelectedPosition(D& d, const A& a) { return Number(a, d.m_selectedPane); }
    static V PaneCount(D& d, const A& a) { return Number(a, static_cast<int32_t>(d.GetPaneCount())); }
    static V PaneName(D& d, const A& a)
    {
        // A zero word marks a position that is not in use; AddPage sets bit 0 so that a word in
        // use is not zero.
        if (!InRange(a.index, d.m_pageTable) || d.m_pageTable[static_cast<std::size_t>(a.index)] == 0)
            return Empty(a);
        const CIvraItemData* pane = d.GetItem(IvraWordSlot(d.m_pageTable[static_cast<std::size_t>(a.index)]));
        return pane ? V(a, pane->GetName()) : Empty(a);
    }

    static void MovePane(D& d, const V& v)
    {
        if (v.value < 0 || v.value >= static_cast<int32_t>(d.GetPaneCount()) || !d.GetSelectedPane())
            return;
        // A swap, not an insertion: moving position 0 to 3 brings the pane at 3 to 0 and leaves 1
        // and 2 where they were. The visibility bits travel inside the words, so each pane keeps
        // its users.
        std::swap(d.m_pageTable[static_cast<std::size_t>(d.m_selectedPane)],
                  d.m_pageTable[static_cast<std::size_t>(v.value)]);
        // The selection follows the moved pane.
        d.m_selectedPane = v.value;
        SendTable(d);
        Refresh(d);
    }

    static void PaneMenu(D& d, const V&)
    {
        CCore* core = d.GetCore();
        CMainWindowInterface* window = core ? core->GetMainWindow() : nullptr;
        if (!window)
            return;
        const uint32_t choice = window->TrackPopupMenu({{35003, "Add Preset Recall Pane"},
                                                        {35004, "Add Gain Change Pane"},
                                                        {35005, "Add Routing Change Pane"},
                                                        {35035, "Add Source Select Pane"},
                                                        {35063, "Add IP Command Pane"}});
        // Taking the base off turns 35063 into command 63. A result at or below the base is no
        // entry of this menu and adds nothing.
        if (choice > kMenuBase)
            d.AddPage(static_cast<int>(choice - kMenuBase));
    }

    static void PaneColour(D& d, const V&)
    {
        // The pane serves only to give the chooser its first colour; SetSelectedPaneColour looks
        // the selection up again once the chooser has returned. The alpha byte is forced on, so
        // 0x00123456 is stored as 0xFF123456.
        if (const CIvraItemData* pane = d.GetSelectedPane())
            if (const std::optional<uint32_t> argb = ChooseColour(pane->colour.GetARGB()))
                d.SetSelectedPaneColour(*argb | 0xFF000000u);
    }

    // --- Preset panes -------------------------------------------------------------

    static void AddPreset(D& d, const V&)
    {
        auto* pane = Selected<CIvraPresetRecallItemData>(d);
        const std::optional<CRemotePresetEntry> preset = Panel(d)->GetSelectedAvailablePreset();
        // Covers a selection that changed before this deferred row ran, as well as a list with no
        // preset selected.
        if (!pane || !preset)
            return;
        // The record is built from the pane as it stands, without the new preset, and 4 bytes of
        // it are left out of the count. The pane is refused further presets once this size is
        // above the limit.
        if (BuildPaneRecord(*pane, 0).size() - 4 > kRecordLimit) {
            Box("Page contains too many presets, cannot add preset");
            return;
        }
        pane->entries.push_back(*preset);
        ListEdited(d);
    }

    // Takes out the entry selected in the panel's list of the pane's contents, whose index must
    // match the order of entries. False when nothing valid is selected, so that callers redraw and
    // send only after a real change.
    template <class Entries>
    static bool RemoveChanged(D& d, Entries& entries)
    {
        const int index = Panel(d)->GetSelectedChangedEntry();
        if (!InRange(index, entries))
            return false;
        entries.erase(entries.begin() + index);
        return true;
    }

    static void RemovePreset(D& d, const V&)
    {
        if (RemoveChanged(d, Presets(d).entries))
            ListEdited(d);
    }

    // --- Gain panes ----------------------------------------------------------------

    static int32_t GainCap(const CIvraGainChangeItemData& pane) { return pane.HasMatrixGains() ? 0 : kMaxLevel; }

    static void AddGain(D& d, const V&)
    {
        auto* pane = Selected<CIvraGainChangeItemData>(d);
        const std::optional<CRemoteItemEntry> item = Panel(d)->GetSelectedAvailableItem();
        if (!pane || !item)
            return;
        // A size estimate of 26 bytes an entry over a base of 100. With 50 entries it is 1400, not
        // above the limit, and one more is accepted; with 51 it is 1426 and the gain is refused.
        if (100 + 26 * pane->entries.size() > kRecordLimit) {
            Box("Page contains too many gains, cannot add gain");
            return;
        }
        pane->entries.push_back(*item);
        // Tested after the push, so that the new item counts: the first matrix gain put into a
        // pane with a maximum of 1500 brings it down to 0.
        if (pane->HasMatrixGains() && pane->maximum > 0)
            pane->maximum = 0;
        ListEdited(d);
    }

    static void RemoveGain(D& d, const V&)
    {
        if (RemoveChanged(d, Gain(d).entries))
            ListEdited(d);
    }

    static void SetMaximum(D& d, const V& v)
    {
        CIvraGainChangeItemData& pane = Gain(d);
        // A maximum at or below the minimum is ignored rather than adjusted, which keeps the range
        // from being emptied or turned round by a request.
        if (v.level <= pane.minimum)
            return;
        // A request of 2000 becomes 1500 in an ordinary pane and 0 in one with matrix gains.
        pane.maximum = std::min(v.level, GainCap(pane));
        SendPane(d);
    }

    static void SetMinimum(D& d, const V& v)
    {
        CIvraGainChangeItemData& pane = Gain(d);
        if (v.level >= pane.maximum)
            return;
        // Levels under the floor are raised to it: -4000 is stored as -3000.
        pane.minimum = std::max(v.level, kMinLevel);
        SendPane(d);
    }

    static void SetDisplayOffset(D& d, const V& v)
    {
        Gain(d).displayOffset = v.level;
        SendPane(d);
    }
    static void SetStep(D& d, const V& v)
    {
        Gain(d).step = v.value;
        SendPane(d);
    }
    static void SetFlag(D& d, const V& v)
    {
        // Two commands share this body: 33 works on the lowest bit of flags and 34 on the next.
        // Flag reads them by the same mapping, so the two must change together.
        const int32_t bit = v.address.parameter == 33 ? 1 : 2;
        int32_t& flags = Gain(d).flags;
        flags = v.value != 0 ? flags | bit : flags & ~bit;
        SendPane(d);
    }

    static void MoveGain(D& d, const V& v)
    {
        auto& entries = Gain(d).entries;
        const int from = Panel(d)->GetSelectedChangedEntry();
        if (v.address.index != kMoveEntryBand || !InRange(from, entries) || !InRange(v.value, entries))
            return;
        // Copied by value, because the erase below would leave a reference into the vector
        // pointing at another entry or past the end.
        const CRemoteItemEntry entry = entries[static_cast<std::size_t>(from)];
        entries.erase(entries.begin() + from);
        // The target counts in the list after the removal, so it is the entry's final index.
        // Moving 0 to 2 in A B C D leaves B C D and then gives B C A D. The last valid target
        // inserts at the end.
        entries.insert(entries.begin() + v.value, entry);
        SendPane(d);
        Refresh(d);
    }

    static V Maximum(D& d, const A& a) { return V(a, Gain(d).maximum); }
    static V Minimum(D& d, const A& a) { return V(a, Gain(d).minimum); }
    static V DisplayOffset(D& d, const A& a) { return V(a, Gain(d).displayOffset); }
    // A stored 0 stands for the default and is reported as 10.
    static V Step(D& d, const A& a) { return Number(a, Gain(d).step == 0 ? kDefaultStep : Gain(d).step); }
    static V Flag(D& d, const A& a) { return OnOff(a, (Gain(d).flags & (a.parameter == 33 ? 1 : 2)) != 0); }

    // --- Routing panes -----------------------------------------------------------

    static void AddMute(D& d, const V&)
    {
        auto* pane = Selected<CIvraRoutingChangeItemData>(d);
        const std::optional<CRemoteItemEntry> item = Panel(d)->GetSelectedAvailableItem();
        if (!pane || !item)
            return;
        // The same kind of estimate as for gains, over a base of 80: 50 entries make 1380 and a
        // further one is accepted, 51 make 1406 and it is refused.
        if (80 + 26 * pane->entries.size() > kRecordLimit) {
            Box("Page contains too many routing points, cannot add mute");
            return;
        }
        pane->entries.push_back(*item);
        ListEdited(d);
    }

    static void RemoveMute(D& d, const V&)
    {
        if (RemoveChanged(d, Routing(d).entries))
            ListEdited(d);
    }

    static void SetMuteState(D& d, const V& v)
    {
        auto& entries = Routing(d).entries;
        if (!InRange(v.address.index, entries))
            return;
        // The new state is carried in the address's sub, and the value itself is not read.
        entries[static_cast<std::size_t>(v.address.index)].value = v.address.sub;
        SendPane(d);
    }
    static V MuteState(D& d, const A& a)
    {
        const auto& entries = Routing(d).entries;
        return InRange(a.index, entries) ? OnOff(a, entries[static_cast<std::size_t>(a.index)].value != 0) : Empty(a);
    }

    // --- Source-select panes -----------------------------------------------------

    static void SourceListSelection(D& d, const V&) { PaneEdited(d); }

    static void AddOutput(D& d, const V&)
    {
        auto* pane = Selected<CIvraSourceSelectItemData>(d);
        const std::optional<CRemoteItemEntry> item = Panel(d)->GetSelectedAvailableItem();
        if (!pane || !item)
            return;
        // Measured without the new output. Outputs and sources share one record, so AddSource
        // tests the same size.
        if (D::GetSourceSelectPayloadSize(*pane) > kRecordLimit) {
            Box("Page contains too many active sources, cannot add output");
            return;
        }
        pane->outputs.push_back(*item);
        ListEdited(d);
    }

    static void RemoveOutput(D& d, const V&)
    {
        // The panel does the removal itself, so this is left with the redraw and the send, and
        // does not refill the lists as the other removals do.
        Panel(d)->RemoveSelectedOutput();
        PaneEdited(d);
    }

    // Null when the pane has no states or the selection lies outside them. It reads the pane
    // through Source, so the selected pane must already be known to be a source-select one.
    static CSourceSelectGroup* SelectedState(D& d)
    {
        auto& states = Source(d).states;
        return InRange(d.m_selectedState, states) ? &states[static_cast<std::size_t>(d.m_selectedState)] : nullptr;
    }

    static void AddSource(D& d, const V&)
    {
        const auto* pane = Selected<CIvraSourceSelectItemData>(d);
        // This row runs deferred, so the pane is tested here before SelectedState dereferences it
        // further down.
        if (!pane)
            return;
        if (D::GetSourceSelectPayloadSize(*pane) > kRecordLimit) {
            Box("Page contains too many active sources, cannot add source");
            return;
        }
        const std::optional<CRemoteItemEntry> item = Panel(d)->GetSelectedAvailableItem();
        CSourceSelectGroup* state = SelectedState(d);
        if (!item || !state)
            return;
        state->entries.push_back(*item);
        ListEdited(d);
    }

    static void RemoveSource(D& d, const V&)
    {
        if (CSourceSelectGroup* state = SelectedState(d); state && RemoveChanged(d, state->entries))
            ListEdited(d);
    }

    static void SelectState(D& d, const V& v)
    {
        if (!InRange(v.value, Source(d).states))
            return;
        // The lists are refilled afterwards because AddSource and RemoveSource work on the state
        // chosen here, whose entries the list must match.
        d.m_selectedState = v.value;
        ListEdited(d);
    }
    static V SelectedStateNumber(D& d, const A& a) { return Number(a, d.m_selectedState); }

    static void AddState(D& d, const V&)
    {
        // The panel creates the state; the pane is then redrawn and sent with it.
        Panel(d)->AddState();
        PaneEdited(d);
    }

    static void DeleteState(D& d, const V&)
    {
        auto& states = Source(d).states;
        if (!InRange(d.m_selectedState, states))
            return;
        states.erase(states.begin() + d.m_selectedState);
        // With three states and the last one, 2, deleted, the selection becomes 1. Deleting an
        // earlier one keeps the index, which then names the next state. The inner max keeps the
        // upper bound at 0 for an empty list, since std::clamp needs bounds in order.
        d.m_selectedState = std::clamp(d.m_selectedState, 0, std::max(static_cast<int>(states.size()) - 1, 0));
        ListEdited(d);
    }

    static void RenameState(D& d, const V& v)
    {
        if (CSourceSelectGroup* state = SelectedState(d)) {
            state->name = v.text;
            ListEdited(d);
        }
    }

    // --- IP-command panes ---------------------------------------------------------

    static void ToggleButton(D& d, const V& v)
    {
        if (CIvraIPCommandButton* button = Button(d, v.address.index)) {
            // Flips the stored state whatever value came with the command.
            button->enabled = button->enabled ? 0 : 1;
            SendPane(d);
            Redraw(d);
        }
    }

    // One body for several fields, chosen by the command number. A refused value returns from
    // inside the switch, so the button stays as it was and nothing is sent.
    static void SetButtonField(D& d, const V& v)
    {
        CIvraIPCommandButton* button = Button(d, v.address.index);
        if (!button)
            return;
        switch (v.address.parameter) {
        case 65:
            // The stored command bytes are not converted; ButtonField merely writes them out in
            // the new format from then on.
            button->format = v.value;
            break;
        case 66:
            button->address = static_cast<uint32_t>(v.value);
            break;
        case 67:
            // Port 0 and numbers past 16 bits are refused, not clamped.
            if (v.value < 1 || v.value > 65535)
                return;
            button->port = v.value;
            break;
        case 68: {
            std::vector<uint8_t> bytes;
            // The text is read in the button's current format, so a change of format has to come
            // before the text meant for it. Parsing goes into a local vector, and a text that
            // fails leaves the old command in place.
            if (!IvraCommandText::Parse(button->format, v.text, bytes))
                return;
            std::copy(bytes.begin(), bytes.end(), button->command.begin());
            button->commandLength = static_cast<int32_t>(bytes.size());
            break;
        }
        case 73:
            button->protocol = v.value;
            break;
        default:
            return;
        }
        SendPane(d);
        Redraw(d);
    }

    static void SetButtonLabel(D& d, const V& v)
    {
        if (CIvraIPCommandButton* button = Button(d, v.address.index)) {
            button->SetLabel(v.text);
            SendPane(d);
            Refresh(d);
        }
    }

    static V ButtonField(D& d, const A& a)
    {
        const CIvraIPCommandButton* button = Button(d, a.index);
        if (!button)
            return Empty(a);
        switch (a.parameter) {
        case 64:
            return OnOff(a, button->enabled != 0);
        case 65:
            return Number(a, button->format);
        case 66:
            return Number(a, static_cast<int32_t>(button->address), ValueKind::IPv4);
        case 67:
            return Number(a, button->port, ValueKind::Ratio);
        case 68: {
            // A format other than these two has no text form here and reads as empty.
            if (button->format != 0 && button->format != 1)
                return Empty(a);
            // The stored length is clamped before it becomes the span's size, so that -1 reads as
            // 0 bytes and 400 as 300.
            const auto length = static_cast<std::size_t>(std::clamp<int32_t>(button->commandLength, 0, 300));
            return V(a, IvraCommandText::Format(button->format, std::span(button->command.data(), length)));
        }
        case 69:
            return V(a, button->GetLabel());
        default:
            // Reached by command 73 alone, as the other rows that use this getter have a case
            // above.
            return Number(a, button->protocol);
        }
    }

    // --- Users -----------------------------------------------------------------------

    static void AddUser(D& d, const V&)
    {
        // DeleteUser closes the gaps it makes, so the first free slot normally follows the last
        // user. With no slot free the command does nothing.
        auto free = std::find(d.m_users.begin(), d.m_users.end(), nullptr);
        if (free == d.m_users.end())
            return;
        *free = std::make_unique<CRemoteUser>("User");
        const auto slot = static_cast<uint32_t>(free - d.m_users.begin());
        d.m_selectedUser = static_cast<int>(slot);
        // A new user starts out seeing the panes that exist. Unused positions are skipped, because
        // a bit set in a zero word would make the position count as used.
        for (std::size_t p = 0; p < d.m_pageTable.size(); ++p)
            if (d.m_pageTable[p] != 0)
                d.SetPaneUserVisible(static_cast<uint32_t>(p), slot, true);
        SendUsers(d);
        // The visibility bits live in the page table, so adding a user changes both frames.
        SendTable(d);
        Refresh(d);
    }

    static CRemoteUser* SelectedUser(D& d)
    {
        return d.m_selectedUser >= 0 ? d.GetUser(static_cast<uint32_t>(d.m_selectedUser)) : nullptr;
    }

    static void DeleteUser(D& d, const V&)
    {
        if (!SelectedUser(d))
            return;
        const auto user = static_cast<uint32_t>(d.m_selectedUser);
        // The later users move down a slot, and the loop below moves their bits down in each used
        // word. The two steps belong together: bit n of a word must go on meaning user n, or panes
        // would show for the wrong people.
        std::move(d.m_users.begin() + user + 1, d.m_users.end(), d.m_users.begin() + user);
        d.m_users.back().reset();
        for (uint32_t& word : d.m_pageTable)
            if (word != 0)
                word = RemoveUserBit(word, user);
        // The selection moves to the user before the deleted one, or stays at 0.
        d.m_selectedUser = std::max(d.m_selectedUser - 1, 0);
        SendUsers(d);
        SendTable(d);
        Refresh(d);
    }

    static void RenameUser(D& d, const V& v)
    {
        if (CRemoteUser* user = SelectedUser(d)) {
            user->SetName(v.text);
            SendUsers(d);
            Refresh(d);
        }
    }

    static void SetUserCode(D& d, const V& v)
    {
        CRemoteUser* user = SelectedUser(d);
        uint32_t code = 0;
        const char* begin = v.text.data();
        // Only the error code is checked: an empty text, one that starts with a non-digit, or a
        // number past 32 bits keeps the old code. Reading stops at the first non-digit, so "12a"
        // gives 12, and leading zeros are dropped, so "007" gives 7.
        if (!user || std::from_chars(begin, begin + v.text.size(), code).ec != std::errc())
            return;
        user->SetUserCode(code);
        SendUsers(d);
        Refresh(d);
    }

    static void SelectUser(D& d, const V& v)
    {
        // The sign is tested first, since GetUser takes an unsigned slot.
        if (v.value < 0 || !d.GetUser(static_cast<uint32_t>(v.value)))
            return;
        d.m_selectedUser = v.value;
        Refresh(d);
    }
    static V SelectedUserNumber(D& d, const A& a) { return Number(a, d.m_selectedUser); }
    static V UserCount(D& d, const A& a) { return Number(a, static_cast<int32_t>(d.GetUserCount())); }

    static bool IsUsedPosition(D& d, int32_t position)
    {
        return InRange(position, d.m_pageTable) && d.m_pageTable[static_cast<std::size_t>(position)] != 0;
    }

    static void SetVisibility(D& d, const V& v)
    {
        // The address carries the pane's position in index and the user in sub. Both must exist,
        // so that no bit is set in an unused word or for a user who is not there.
        if (!IsUsedPosition(d, v.address.index) || v.address.sub < 0 ||
            !d.GetUser(static_cast<uint32_t>(v.address.sub)))
            return;
        // A value of 1 shows the pane to the user; other values hide it.
        d.SetPaneUserVisible(static_cast<uint32_t>(v.address.index), static_cast<uint32_t>(v.address.sub),
                             v.value == 1);
        SendTable(d);
        Refresh(d);
    }
    static V Visibility(D& d, const A& a)
    {
        // Reading asks less than setting: the user's slot must be in range, but a slot without a
        // user still gives the state of its bit.
        if (!IsUsedPosition(d, a.index) || a.sub < 0 || a.sub >= static_cast<int32_t>(kIvraUserSlots))
            return Empty(a);
        return OnOff(a, (d.m_pageTable[static_cast<std::size_t>(a.index)] >> (kUserBitsShift + a.sub)) & 1);
    }

    // --- Settings ------------------------------------------------------------------

    static void SetTimeout(D& d, const V& v)
    {
        // Clamped while still signed, so that -5 becomes 1; cast first, it would have ended up at
        // 120.
        const auto seconds = static_cast<uint32_t>(std::clamp(v.value, 1, 120));
        // Command 28 sets the screensaver's time and 29 the display's; Timeout reads them back by
        // the same test.
        if (v.address.parameter == 28)
            d.m_info.SetScreensaverTimeout(seconds);
        else
            d.m_info.SetDisplayOffTimeout(seconds);
        SendSettings(d);
    }
    static V Timeout(D& d, const A& a)
    {
        const uint32_t seconds =
            a.parameter == 28 ? d.m_info.GetScreensaverTimeout() : d.m_info.GetDisplayOffTimeout();
        return Number(a, static_cast<int32_t>(seconds), ValueKind::Ratio);
    }

    static void SetBezelOff(D& d, const V& v)
    {
        // Unlike the two timeouts above, this one accepts 0. The upper bound of 120 fits the byte
        // it is stored in.
        d.m_info.SetBezelOffTimeout(static_cast<uint8_t>(std::clamp(v.value, 0, 120)));
        SendSettings(d);
    }
    static V BezelOff(D& d, const A& a) { return Number(a, d.m_info.GetBezelOffTimeout(), ValueKind::Ratio); }

    // Commands 58, 59 and 60 stand for orientations 1, 0 and 2. The getter compares with the same
    // mapping, so for a stored value among these just one of the three buttons reads On.
    static uint32_t OrientationOf(int32_t parameter) { return parameter == 58 ? 1 : parameter == 59 ? 0 : 2; }
    static void SetOrientation(D& d, const V& v)
    {
        d.m_info.SetOrientation(OrientationOf(v.address.parameter));
        SendSettings(d);
        Redraw(d);
    }
    static V Orientation(D& d, const A& a) { return OnOff(a, d.m_info.GetOrientation() == OrientationOf(a.parameter)); }

    static void ToggleBezelFollows(D& d, const V&)
    {
        d.m_info.SetBezelFollowsPane(d.m_info.GetBezelFollowsPane() ? 0 : 1);
        SendSettings(d);
        Redraw(d);
    }
    static V BezelFollows(D& d, const A& a) { return OnOff(a, d.m_info.GetBezelFollowsPane() != 0); }

    static void BezelColour(D& d, const V&)
    {
        const std::optional<uint32_t> argb = ChooseColour(d.m_info.GetBezelColour());
        // No colour chosen: nothing is changed or sent.
        if (!argb)
            return;
        d.m_info.SetBezelColour(*argb | 0xFF000000u);
        Refresh(d);
        SendSettings(d);
        Redraw(d);
    }

    static void SetDaylight(D& d, const V& v)
    {
        d.m_info.SetDaylightSaving(v.value == 1 ? 1 : 0);
        SendSettings(d);
        Redraw(d);
    }
    static V Daylight(D& d, const A& a) { return OnOff(a, d.m_info.GetDaylightSaving() != 0); }

    static void SetRegion(D& d, const V& v)
    {
        // The region is stored in a byte; without this test 256 would wrap to 0.
        if (v.value < 0 || v.value > 255)
            return;
        d.m_info.SetRegion(static_cast<uint8_t>(v.value));
        SendSettings(d);
    }
    static V Region(D& d, const A& a) { return Number(a, d.m_info.GetRegion()); }

    static void SetClock(D& d, const V&)
    {
        {
            // The lock covers the send and is released before the panel is refreshed.
            CDevice::CScopedLock lock(d);
            d.SendClock();
        }
        // The panel has just been given the clock, so the recorded offset is zeroed before the
        // refreshes show it.
        d.m_clockOffset = 0;
        Refresh(d);
        if (CCore* core = d.GetCore())
            core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    }

    static void SendRtc(D& d, const V&)
    {
        CDevice::CScopedLock lock(d);
        d.SendRtcFrequency();
    }
    static void SetRtc(D& d, const V& v)
    {
        // Stored here and not sent; the separate command 88 sends it. A negative value is raised
        // to 0 before the cast, so it ends at the minimum instead of turning into a large number
        // that clamps to the maximum.
        d.m_rtcFrequency = std::clamp(static_cast<uint32_t>(std::max(v.value, 0)), kRtcMinimum, kRtcMaximum);
    }
    static V Rtc(D& d, const A& a) { return Number(a, static_cast<int32_t>(d.m_rtcFrequency), ValueKind::Ratio); }

    static void ShowView(D& d, const V& v)
    {
        // The command's own number, 75 to 77, is the view number, and IsView compares it with what
        // the panel reports.
        Panel(d)->SetView(v.address.parameter);
        Redraw(d);
    }
    static V IsView(D& d, const A& a)
    {
        // Tested here because GetParameterValue calls the getters directly, without the panel
        // check that setting goes through.
        CIvraPanelHooks* panel = Panel(d);
        return panel ? OnOff(a, panel->GetView() == a.parameter) : Empty(a);
    }

    // --- Timed presets -----------------------------------------------------------

    static void AddTimedEntry(D& d, const V&)
    {
        const std::optional<CRemotePresetEntry> preset = Panel(d)->GetSelectedAvailablePreset();
        if (!preset)
            return;
        CIvraTimedPresetRecallItemData& timed = TimedPreset(d);
        // Estimated at 10 bytes an entry over a base of 84: 131 entries make 1394 and one more is
        // accepted, 132 make 1404 and it is refused.
        if (84 + 10 * timed.entries.size() > kRecordLimit) {
            Box("Page contains too many presets, cannot add preset");
            return;
        }
        timed.entries.push_back(*preset);
        // The steps are spelled out instead of using ListEdited, which would send the selected
        // pane rather than the timed preset.
        RefillLists(d);
        Redraw(d);
        SendTimedPreset(d, false);
    }

    static void RemoveTimedEntry(D& d, const V&)
    {
        if (!RemoveChanged(d, TimedPreset(d).entries))
            return;
        RefillLists(d);
        Redraw(d);
        SendTimedPreset(d, false);
    }

    static void SelectTimedPreset(D& d, const V& v)
    {
        if (!InRange(v.value, d.m_timedPresets))
            return;
        d.m_selectedTimedPreset = v.value;
        Refresh(d);
    }
    static V SelectedTimedPreset(D& d, const A& a) { return Number(a, d.m_selectedTimedPreset); }

    static void RenameTimedPreset(D& d, const V& v)
    {
        TimedPreset(d).name = v.text;
        Redraw(d);
        SendTimedPreset(d, false);
    }

    // Bit 0 enabled, bits 1-7 the days (parameters 92-98).
    static void SetScheduleBit(D& d, const V& v)
    {
        // Command 84 gives bit 0, and 92 to 98 give bits 1 to 7: 94 is bit 3, the mask 0x08.
        // DayBit uses the same subtraction.
        const int bit = v.address.parameter == 84 ? 0 : v.address.parameter - 91;
        uint8_t& byte = TimedPreset(d).schedule[0];
        byte = v.value == 1 ? static_cast<uint8_t>(byte | (1u << bit)) : static_cast<uint8_t>(byte & ~(1u << bit));
        Refresh(d);
        Redraw(d);
        // The enables are sent as well, because the byte just changed holds the enabled bit along
        // with the days.
        SendTimedPreset(d, true);
    }

    static void SetScheduleTime(D& d, const V& v)
    {
        const bool hour = v.address.parameter == 90;
        // Hours run to 23 and minutes to 59. A value outside is ignored, not clamped, and the old
        // time stays.
        if (v.value < 0 || v.value > (hour ? 23 : 59))
            return;
        // The schedule's bytes are the enabled and day bits, then the hour, then the minute.
        TimedPreset(d).schedule[hour ? 1 : 2] = static_cast<uint8_t>(v.value);
        SendTimedPreset(d, true);
    }

    static V TimedEnabled(D& d, const A& a)
    {
        // Reads the preset named by the address, so a list can show the state of each, whereas
        // SetScheduleBit changes the selected preset.
        if (!InRange(a.index, d.m_timedPresets))
            return Empty(a);
        return OnOff(a, (d.m_timedPresets[static_cast<std::size_t>(a.index)].schedule[0] & 1) != 0);
    }
    static V TimedName(D& d, const A& a)
    {
        if (!InRange(a.index, d.m_timedPresets))
            return Empty(a);
        return V(a, d.m_timedPresets[static_cast<std::size_t>(a.index)].name);
    }
    static V TimedCount(D&, const A& a) { return Number(a, static_cast<int32_t>(kIvraTimedPresets)); }
    static V ScheduleTime(D& d, const A& a)
    {
        return Number(a, TimedPreset(d).schedule[a.parameter == 90 ? 1 : 2], ValueKind::TwoDigit);
    }
    static V DayBit(D& d, const A& a) { return OnOff(a, (TimedPreset(d).schedule[0] >> (a.parameter - 91)) & 1); }

    // --- Uploads ---------------------------------------------------------------------

    static void Screensaver(D& d, const V&) { d.UploadPicture(IvraUpload::EPicture::Screensaver); }
    static void Logo(D& d, const V&) { d.UploadPicture(IvraUpload::EPicture::Logo); }
    static void DisplayData(D& d, const V&) { d.UploadDisplayData(); }
};

namespace {

using C = CIvraCommands;
constexpr int kLocal = LinkBehaviour::Local;

// Adds to the shared row the condition this family needs. The dispatcher is given the inner row
// alone, so the pane class has to be checked before the call.
struct SIvraCommandRow {
    SDeviceCommandRow<CIvraDevice> row;
    // The class the selected pane must be of; the row does nothing and reads
    // empty otherwise.
    EPane pane;
};

constexpr EPane kAny = EPane::Any;
constexpr EPane kPresets = EPane::PresetRecall;
constexpr EPane kGain = EPane::GainChange;
constexpr EPane kRouting = EPane::RoutingChange;
constexpr EPane kSource = EPane::SourceSelect;
constexpr EPane kIp = EPane::IPCommand;

// clang-format off
constexpr SIvraCommandRow kCommands[] = {
    // {command, panel, link, asks, set, get}, pane
    {{0,   false, kLocal, false, &C::RenameDevice,       &C::DeviceName},          kAny},
    {{1,   false, kLocal, true,  &C::Firmware,           &C::Off},                 kAny},
    {{2,   false, kLocal, false, &C::Identify,           nullptr},                 kAny},
    {{6,   false, kLocal, false, &C::DeletePane,         nullptr},                 kAny},
    {{7,   true,  kLocal, false, &C::BeginRename,        nullptr},                 kAny},
    {{8,   false, kLocal, false, &C::RenamePane,         nullptr},                 kAny},
    {{9,   false, kLocal, false, &C::SelectPosition,     &C::SelectedPosition},    kAny},
    {{10,  false, kLocal, false, nullptr,                &C::PaneCount},           kAny},
    {{11,  false, kLocal, false, nullptr,                &C::PaneName},            kAny},
    {{14,  true,  kLocal, true,  &C::AddPreset,          nullptr},                 kPresets},
    {{15,  true,  kLocal, false, &C::RemovePreset,       nullptr},                 kPresets},
    {{18,  true,  kLocal, true,  &C::AddGain,            nullptr},                 kGain},
    {{19,  true,  kLocal, false, &C::RemoveGain,         nullptr},                 kGain},
    {{20,  false, kLocal, false, &C::SetMaximum,         &C::Maximum},             kGain},
    {{21,  false, kLocal, false, &C::SetMinimum,         &C::Minimum},             kGain},
    {{24,  true,  kLocal, true,  &C::AddMute,            nullptr},                 kRouting},
    {{25,  true,  kLocal, false, &C::RemoveMute,         nullptr},                 kRouting},
    {{26,  false, kLocal, false, &C::SetMuteState,       &C::MuteState},           kRouting},
    {{27,  false, kLocal, true,  &C::Screensaver,        nullptr},                 kAny},
    {{28,  false, kLocal, false, &C::SetTimeout,         &C::Timeout},             kAny},
    {{29,  false, kLocal, false, &C::SetTimeout,         &C::Timeout},             kAny},
    {{30,  false, kLocal, true,  &C::Lock,               nullptr},                 kAny},
    {{31,  false, kLocal, false, &C::SetDisplayOffset,   &C::DisplayOffset},       kGain},
    {{32,  false, kLocal, false, &C::SetStep,            &C::Step},                kGain},
    {{33,  false, kLocal, false, &C::SetFlag,            &C::Flag},                kGain},
    {{34,  false, kLocal, false, &C::SetFlag,            &C::Flag},                kGain},
    {{36,  false, kLocal, false, &C::SourceListSelection, nullptr},                kSource},
    {{37,  false, kLocal, false, &C::SourceListSelection, nullptr},                kSource},
    {{38,  true,  kLocal, true,  &C::AddOutput,          nullptr},                 kSource},
    {{39,  true,  kLocal, false, &C::RemoveOutput,       nullptr},                 kSource},
    {{40,  false, kLocal, false, &C::SourceListSelection, nullptr},                kSource},
    {{41,  false, kLocal, false, &C::SourceListSelection, nullptr},                kSource},
    {{42,  true,  kLocal, true,  &C::AddSource,          nullptr},                 kSource},
    {{43,  true,  kLocal, false, &C::RemoveSource,       nullptr},                 kSource},
    {{44,  false, kLocal, false, &C::SelectState,        &C::SelectedStateNumber}, kSource},
    {{45,  true,  kLocal, false, &C::AddState,           nullptr},                 kSource},
    {{46,  false, kLocal, false, &C::DeleteState,        nullptr},                 kSource},
    {{47,  false, kLocal, false, &C::SourceListSelection, nullptr},                kSource},
    {{48,  false, kLocal, false, &C::RenameState,        nullptr},                 kSource},
    {{49,  false, kLocal, false, &C::MovePane,           nullptr},                 kAny},
    {{50,  true,  kLocal, false, &C::MoveGain,           nullptr},                 kGain},
    {{51,  false, kLocal, false, &C::AddUser,            nullptr},                 kAny},
    {{52,  false, kLocal, false, &C::DeleteUser,         nullptr},                 kAny},
    {{54,  false, kLocal, false, &C::RenameUser,         nullptr},                 kAny},
    {{55,  false, kLocal, false, &C::SelectUser,         &C::SelectedUserNumber},  kAny},
    {{56,  false, kLocal, false, nullptr,                &C::UserCount},           kAny},
    {{57,  false, kLocal, true,  &C::PaneMenu,           nullptr},                 kAny},
    {{58,  false, kLocal, false, &C::SetOrientation,     &C::Orientation},         kAny},
    {{59,  false, kLocal, false, &C::SetOrientation,     &C::Orientation},         kAny},
    {{60,  false, kLocal, false, &C::SetOrientation,     &C::Orientation},         kAny},
    {{61,  false, kLocal, false, &C::SetUserCode,        nullptr},                 kAny},
    {{62,  false, kLocal, false, &C::SetVisibility,      &C::Visibility},          kAny},
    {{64,  false, kLocal, false, &C::ToggleButton,       &C::ButtonField},         kIp},
    {{65,  false, kLocal, false, &C::SetButtonField,     &C::ButtonField},         kIp},
    {{66,  false, kLocal, false, &C::SetButtonField,     &C::ButtonField},         kIp},
    {{67,  false, kLocal, false, &C::SetButtonField,     &C::ButtonField},         kIp},
    {{68,  false, kLocal, false, &C::SetButtonField,     &C::ButtonField},         kIp},
    {{69,  false, kLocal, false, &C::SetButtonLabel,     &C::ButtonField},         kIp},
    {{70,  false, kLocal, true,  &C::PaneColour,         &C::On},                  kAny},
    {{71,  false, kLocal, false, &C::SetClock,           nullptr},                 kAny},
    {{72,  false, kLocal, false, &C::ToggleBezelFollows, &C::BezelFollows},        kAny},
    {{73,  false, kLocal, false, &C::SetButtonField,     &C::ButtonField},         kIp},
    {{74,  false, kLocal, true,  &C::BezelColour,        &C::On},                  kAny},
    {{75,  true,  kLocal, false, &C::ShowView,           &C::IsView},              kAny},
    {{76,  true,  kLocal, false, &C::ShowView,           &C::IsView},              kAny},
    {{77,  true,  kLocal, false, &C::ShowView,           &C::IsView},              kAny},
    {{80,  true,  kLocal, true,  &C::AddTimedEntry,      nullptr},                 kAny},
    {{81,  true,  kLocal, false, &C::RemoveTimedEntry,   nullptr},                 kAny},
    {{82,  false, kLocal, false, &C::SelectTimedPreset,  &C::SelectedTimedPreset}, kAny},
    {{83,  false, kLocal, false, &C::RenameTimedPreset,  nullptr},                 kAny},
    {{84,  false, kLocal, false, &C::SetScheduleBit,     &C::TimedEnabled},        kAny},
    {{85,  false, kLocal, false, nullptr,                &C::TimedName},           kAny},
    {{86,  false, kLocal, false, nullptr,                &C::TimedCount},          kAny},
    {{87,  false, kLocal, true,  &C::DisplayData,        nullptr},                 kAny},
    {{88,  false, kLocal, false, &C::SendRtc,            nullptr},                 kAny},
    {{89,  false, kLocal, false, &C::SetRtc,             &C::Rtc},                 kAny},
    {{90,  false, kLocal, false, &C::SetScheduleTime,    &C::ScheduleTime},        kAny},
    {{91,  false, kLocal, false, &C::SetScheduleTime,    &C::ScheduleTime},        kAny},
    {{92,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{93,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{94,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{95,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{96,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{97,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{98,  false, kLocal, false, &C::SetScheduleBit,     &C::DayBit},              kAny},
    {{99,  false, kLocal, false, &C::SetDaylight,        &C::Daylight},            kAny},
    {{100, false, kLocal, false, &C::SetRegion,          &C::Region},              kAny},
    {{101, false, kLocal, false, &C::SetBezelOff,        &C::BezelOff},            kAny},
    {{102, false, kLocal, true,  &C::Logo,               nullptr},                 kAny},
};
// clang-format on

const SIvraCommandRow* FindRow(int32_t command)
{
    // The first match wins, so a command number may appear just once in the table; a second row
    // with it would never run. An unknown number gives null, which callers treat as a command to
    // ignore.
    for (const SIvraCommandRow& row : kCommands)
        if (row.row.command == command)
            return &row;
    return nullptr;
}

bool HasPaneOf(CIvraDevice& device, EPane pane)
{
    if (pane == EPane::Any)
        return true;
    // Compares numbers, not classes, so the values of EPane must stay equal to the types the panes
    // report. No selection fails for a row that needs a pane.
    const CIvraItemData* selected = device.GetSelectedPane();
    return selected && selected->GetType() == static_cast<int32_t>(pane);
}

} // namespace

// The way in for edits: the address's parameter picks the row, the selected pane's class is
// checked, and the dispatcher calls the body. Other channels, unknown commands and a pane of the
// wrong class are dropped silently.
void CIvraDevice::SetParameterValue(const CParameterValue& value, bool, bool)
{
    if (value.address.channel != kDeviceLevelChannel)
        return;
    const SIvraCommandRow* row = FindRow(value.address.parameter);
    if (!row || !HasPaneOf(*this, row->pane))
        return;
    // A row that asks runs later, once the core released the mutex: its body
    // finds the pane again then.
    DispatchDeviceCommand(*this, &row->row, &C::HasPanel, value);
}

// Readings skip the dispatcher and run at once, so a getter must cope by itself with a missing
// panel. Rows that only set something read as empty.
CParameterValue CIvraDevice::GetParameterValue(const CParameterAddress& address)
{
    if (address.channel != kDeviceLevelChannel)
        return Empty(address);
    const SIvraCommandRow* row = FindRow(address.parameter);
    if (!row || !row->row.get || !HasPaneOf(*this, row->pane))
        return Empty(address);
    return row->row.get(*this, address);
}

void CIvraDevice::AddPage(int command)
{
    const char* name = NewPaneName(command);
    if (!name)
        return;
    // The positions in use run from 0 without gaps, so the count is also the position the new word
    // goes to.
    const uint32_t count = GetPaneCount();
    if (count >= kMaxPanes) {
        CCore::ShowMessageBox((boost::format("Maximum number of Ivra pages is %d") % kMaxPanes).str(), false);
        return;
    }
    // The storage slot is found separately from the position: once a pane in the middle is
    // deleted, its slot is free again while the new page still goes to the end of the table.
    const uint32_t slot = FindFreePaneSlot();
    if (slot >= kIvraPaneSlots)
        return;
    m_panes[slot] = MakeIvraPane(NewPaneType(command), name, kNewPaneColour);
    // Bit 0 keeps the word non-zero even for slot 0 without users, as zero means an unused
    // position. For slot 2 and two users the word starts as 0x02000001 and the loop makes it
    // 0x02000301, visible to both.
    uint32_t word = (slot << 24) | 1;
    for (uint32_t user = 0; user < GetUserCount(); ++user)
        word |= 1u << (kUserBitsShift + user);
    m_pageTable[count] = word;
    m_selectedPane = static_cast<int>(count);
    RefreshPanel();
    CScopedLock lock(*this);
    // The record goes before the table, so that the panel has the pane by the time a word names
    // its slot.
    SendPane(slot);
    SendPageTable();
}

// Also the second half of PaneColour, after its chooser has closed, so the selected pane is looked
// up here and may be gone. The argument is stored as given; the caller sets the alpha.
void CIvraDevice::SetSelectedPaneColour(uint32_t argb)
{
    CIvraItemData* pane = GetSelectedPane();
    if (!pane)
        return;
    pane->colour = CColour(argb);
    RefreshPanel();
    // The shared helper takes the device mutex and turns the selected position into the slot.
    C::SendPane(*this);
}
