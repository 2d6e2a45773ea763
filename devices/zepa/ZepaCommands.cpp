/*
 * Carries out the numbered commands of a wall panel device: page editing, picture upload, PIN
 * lock, firmware, copy and paste. A constexpr table ties a command number to its setter, getter
 * and required page type; SetParameterValue and GetParameterValue find the row, test the current
 * page against it and run the body. Setters that edit a page change its data in place first and
 * send the page afterwards. Slots of the page table are replaced under the device lock, which no
 * body here holds while it opens a dialog or menu.
 */
#include "devices/zepa/ZepaCommands.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "core/codec/ImageResource.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowInterface.h"
#include "core/system/MainWindowMessages.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/PinLock.h"
#include "devices/zepa/ZepaClipboardContents.h"
#include "devices/zepa/ZepaControlPanel.h"
#include "devices/zepa/ZepaDevice.h"
#include "devices/zepa/ZepaDialogs.h"
#include "devices/zepa/ZepaPicture.h"
#include "platform/FileDialog.h"

namespace {

constexpr std::size_t kDeviceNameField = 50;
constexpr std::size_t kDeviceNameKept = 49;
// What a page's message may hold before one more entry is added.
constexpr uint32_t kPagePayloadLimit = 1400;
constexpr int32_t kGainLimit = 1500;
constexpr int32_t kGainFloor = -3000;
constexpr uint32_t kShortestTimeout = 1;
constexpr uint32_t kLongestTimeout = 120;
constexpr int32_t kPageGainList = 16;

// Types 1 to 4 are what a page's GetType returns, and CopyPage switches on the same numbers. 0 in
// a table row means that the command does not depend on the current page's type.
enum PageType : int32_t { kAnyPage = 0, kPresetPage = 1, kGainPage = 2, kRoutingPage = 3, kSourcePage = 4 };

CParameterValue Empty(const CParameterAddress& address)
{
    CParameterValue value;
    value.address = address;
    return value;
}

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

// The index is 64 bits wide so that signed values and uint32_t selections can both be tested: -1
// fails the lower bound, and 0xFFFFFFFF stays a large positive number and fails the upper one.
template <class Entries>
bool IsIndex(const Entries& entries, int64_t index)
{
    return index >= 0 && index < static_cast<int64_t>(entries.size());
}

} // namespace

// The bodies of the rows: the device's members, which they reach as its
// friend. Rows that ask run without the device mutex and take it to queue.
class CZepaCommands
{
public:
    using D = CZepaDevice;
    using V = CParameterValue;
    using A = CParameterAddress;

    static bool HasPanel(D& d) { return d.GetZepaPanel() != nullptr; }
    // Dereferences without a test. A body that calls this must have its row marked as needing the
    // panel, or ask HasPanel first as RefillSourcesIfPanel does.
    static CZepaControlPanel& Panel(D& d) { return *d.GetZepaPanel(); }

    static void Redraw(D& d)
    {
        if (CCore* core = d.GetCore())
            core->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()));
    }
    static void SendCurrentPage(D& d)
    {
        CDevice::CScopedLock lock(d);
        d.SendPage(d.m_currentPage);
    }
    // What most page edits end with.
    static void Refresh(D& d)
    {
        Redraw(d);
        SendCurrentPage(d);
    }
    static void Rebuild(D& d)
    {
        if (CZepaControlPanel* panel = d.GetZepaPanel())
            panel->UpdateView();
    }
    static void QueueDropPage(D& d, uint32_t slot)
    {
        auto message = std::make_unique<CMessage>(0, Command::DeletePreset, slot);
        message->SetTimeout(D::kPageTimeout);
        message->SetKeepQueued(true);
        // The paste in OnChannelMenuCommand calls this with the device lock already held, so the
        // lock has to be re-entrant for its own thread.
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::move(message));
    }
    // The cast is unchecked. It holds because the row's page type was compared with the current
    // page before the body ran; a row with the wrong type in the table would have one page class
    // read as another.
    template <class Page>
    static Page& Current(D& d)
    {
        return *static_cast<Page*>(d.GetPage(d.m_currentPage));
    }

    // --- Device -------------------------------------------------------------------

    static void RenameDevice(D& d, const V& v)
    {
        // Up to 50 bytes the name is kept as it is; from 51 on it is cut with a limit of 49.
        d.SetName(v.text.size() > kDeviceNameField ? CutAtCharacter(v.text, kDeviceNameKept) : v.text);
        {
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
    // The getter of a command that is an action and has no state to report: it reads as 0.
    static V Off(D&, const A& a) { return V(a, 0, ValueKind::OnOff); }

    static void Identify(D& d, const V&)
    {
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::make_unique<CMessage>(0, Command::DeviceRequest, 0u));
    }

    static void Firmware(D& d, const V&);
    static void Lock(D& d, const V&);

    // --- Pages --------------------------------------------------------------------

    static void PageMenu(D& d, const V&)
    {
        CCore* core = d.GetCore();
        if (!core || !core->GetMainWindow())
            return;
        const uint32_t chosen = core->GetMainWindow()->TrackPopupMenu({
            {35003, "Add Preset Recall Page"},
            {35004, "Add Gain Change Page"},
            {35005, "Add Routing Change Page"},
            {35035, "Add Source Select Page"},
        });
        // The identifiers are AddPage's kinds plus 35000, so 35035 asks for kind 35. A result of
        // 35000 or less, such as 0, adds nothing.
        if (chosen > 35000)
            d.AddPage(chosen - 35000);
    }

    static void DeletePage(D& d, const V&)
    {
        const uint32_t count = d.GetPageCount();
        if (count == 0 || !d.GetPage(d.m_currentPage))
            return;
        // Found before the shift, as this is the slot that ends up empty. With pages in slots 0 to
        // 3 and slot 1 deleted, slots 2 and 3 move down, slot 3 is dropped on the device, and
        // slots 1 and 2 are sent again.
        uint32_t last = 0;
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot)
            if (d.m_pages[slot])
                last = slot;
        {
            CDevice::CScopedLock lock(d);
            // The pages behind move down a slot; the last one's slot empties.
            for (uint32_t slot = d.m_currentPage; slot + 1 < kZepaPageSlots; ++slot)
                d.m_pages[slot] = std::move(d.m_pages[slot + 1]);
            // After a shift the final slot is already null, since moving a unique_ptr empties its
            // source. The reset matters when the deleted page sat in the final slot itself, where
            // the loop does not run.
            d.m_pages[kZepaPageSlots - 1].reset();
        }
        QueueDropPage(d, last);
        // The count was read before the removal, so in a table without gaps count - 2 is the last
        // page left. Deleting page 3 of four selects page 2; deleting page 1 stays at 1, now the
        // page that followed.
        d.m_currentPage = count > 1 ? std::min(d.m_currentPage, count - 2) : 0;
        {
            CDevice::CScopedLock lock(d);
            for (uint32_t slot = d.m_currentPage; slot < last; ++slot)
                d.SendPage(slot);
        }
        Rebuild(d);
        Redraw(d);
    }

    static void BeginPageRename(D& d, const V&) { Panel(d).BeginPageRename(); }

    static void RenamePage(D& d, const V& v)
    {
        // The row has no page type, so nothing has yet made sure that the current slot holds a
        // page.
        CZepaItemData* page = d.GetPage(d.m_currentPage);
        if (!page)
            return;
        page->SetName(v.text);
        Refresh(d);
    }

    static void SelectPage(D& d, const V& v)
    {
        if (v.value < 0 || !d.GetPage(static_cast<uint32_t>(v.value)))
            return;
        d.m_currentPage = static_cast<uint32_t>(v.value);
        // The state index belonged to the page just left and may be out of range on the new one.
        d.m_currentState = 0;
        Rebuild(d);
        Redraw(d);
    }
    static V CurrentPage(D& d, const A& a) { return V(a, static_cast<int32_t>(d.m_currentPage), ValueKind::Enumeration); }
    static V PageCount(D& d, const A& a) { return V(a, static_cast<int32_t>(d.GetPageCount()), ValueKind::Enumeration); }
    static V PageName(D& d, const A& a)
    {
        const CZepaItemData* page = a.index >= 0 ? d.GetPage(static_cast<uint32_t>(a.index)) : nullptr;
        return page ? V(a, page->GetName()) : Empty(a);
    }

    static void MovePage(D& d, const V& v)
    {
        const uint32_t from = d.m_currentPage;
        // The negative test comes before the cast, which would turn -1 into a huge slot number. An
        // empty target slot is refused, so a move cannot open a gap.
        if (v.value < 0 || !d.GetPage(from) || !d.GetPage(static_cast<uint32_t>(v.value)))
            return;
        const uint32_t to = static_cast<uint32_t>(v.value);
        {
            CDevice::CScopedLock lock(d);
            // The two pages change places and those between them stay: moving 1 to 3 leaves 2
            // alone. That is why sending two slots is enough. The current page then follows the
            // moved one to its new slot.
            std::swap(d.m_pages[from], d.m_pages[to]);
            d.SendPage(from);
            d.SendPage(to);
        }
        d.m_currentPage = to;
        Rebuild(d);
        Redraw(d);
    }

    // --- Entries ------------------------------------------------------------------

    // The entry selected in the available list goes onto the page unless the
    // page's message would pass the limit; the lists follow.
    template <class Entries, class List>
    static void AddSelected(D& d, Entries& entries, const List& available, std::size_t payload,
                            const char* refusal, void (CZepaControlPanel::*refill)())
    {
        // The payload is the caller's figure for the page as it stands, without the new entry, and
        // exactly 1400 still passes.
        if (payload > kPagePayloadLimit) {
            Warn(refusal);
            return;
        }
        entries.push_back(available.GetSelectedEntry());
        (Panel(d).*refill)();
    }
    template <class Entries, class List>
    static void RemoveSelected(D& d, Entries& entries, const List& list, void (CZepaControlPanel::*refill)())
    {
        // With nothing valid selected no entry goes, but the lists are still refilled and the page
        // is still sent.
        if (IsIndex(entries, list.GetSelection()))
            entries.erase(entries.begin() + list.GetSelection());
        (Panel(d).*refill)();
        Refresh(d);
    }

    static void AddPreset(D& d, const V&)
    {
        const CDevicePresetListControl& available = *Panel(d).Controls().availablePresets;
        auto& page = Current<CZepaPresetRecallItemData>(d);
        // GetSelectedEntry is called further on, so a list without entries has to end the command
        // here.
        if (available.GetEntries().empty())
            return;
        // With 132 presets this gives (132 + 8) * 10 = 1400, which passes; with 133 it gives 1410
        // and is refused. A page filled through this command therefore ends at 133 presets.
        AddSelected(d, page.entries, available, (page.entries.size() + 8) * 10,
                    "Page contains too many presets, cannot add preset", &CZepaControlPanel::RefillPresetLists);
        Refresh(d);
    }
    static void RemovePreset(D& d, const V&)
    {
        RemoveSelected(d, Current<CZepaPresetRecallItemData>(d).entries, *Panel(d).Controls().pagePresets,
                       &CZepaControlPanel::RefillPresetLists);
    }

    static void AddGain(D& d, const V&)
    {
        const CDeviceGainListControl& available = *Panel(d).Controls().availableGains;
        auto& page = Current<CZepaGainChangeItemData>(d);
        if (available.GetEntries().empty())
            return;
        // 50 gains give 26 * 50 + 100 = 1400 and one more is taken; 51 give 1426 and are refused.
        AddSelected(d, page.entries, available, 26 * page.entries.size() + 100,
                    "Page contains too many gains, cannot add gain", &CZepaControlPanel::RefillGainLists);
        // A cross-point's gain stops at 0 dB.
        if (page.HasMatrixGains() && page.maximum > 0)
            page.maximum = 0;
        Refresh(d);
    }
    static void RemoveGain(D& d, const V&)
    {
        RemoveSelected(d, Current<CZepaGainChangeItemData>(d).entries, *Panel(d).Controls().pageGains,
                       &CZepaControlPanel::RefillGainLists);
    }

    static void MoveGain(D& d, const V& v)
    {
        auto& page = Current<CZepaGainChangeItemData>(d);
        const uint32_t selected = Panel(d).Controls().pageGains->GetSelection();
        if (v.address.index != kPageGainList || !IsIndex(page.entries, selected) || !IsIndex(page.entries, v.value))
            return;
        // Copied first, because erase destroys the element. The target counts in the list after
        // the removal: moving 0 to 2 in A B C D gives B C D and then B C A D. As the target was
        // tested against the longer list, it is at most the end position, which insert accepts.
        const CRemoteItemEntry moved = page.entries[selected];
        page.entries.erase(page.entries.begin() + selected);
        page.entries.insert(page.entries.begin() + v.value, moved);
        SendCurrentPage(d);
        Rebuild(d);
        Redraw(d);
    }

    static void AddMute(D& d, const V&)
    {
        const CDeviceMuteListControl& available = *Panel(d).Controls().availableMutes;
        auto& page = Current<CZepaRoutingChangeItemData>(d);
        if (available.GetEntries().empty())
            return;
        // 50 entries give 26 * 50 + 80 = 1380 and pass, 51 give 1406 and are refused, so the last
        // one accepted is the 51st.
        AddSelected(d, page.entries, available, 26 * page.entries.size() + 80,
                    "Page contains too many routing points, cannot add mute", &CZepaControlPanel::RefillMuteLists);
        Refresh(d);
    }
    static void RemoveMute(D& d, const V&)
    {
        RemoveSelected(d, Current<CZepaRoutingChangeItemData>(d).entries, *Panel(d).Controls().pageMutes,
                       &CZepaControlPanel::RefillMuteLists);
    }

    static void SetEntryState(D& d, const V& v)
    {
        auto& page = Current<CZepaRoutingChangeItemData>(d);
        if (!IsIndex(page.entries, v.address.index))
            return;
        // Both the entry and its new state travel in the address, as index and sub; the value
        // field is not read.
        page.entries[v.address.index].value = v.address.sub;
        SendCurrentPage(d);
    }
    static V EntryState(D& d, const A& a)
    {
        const auto& page = Current<CZepaRoutingChangeItemData>(d);
        return IsIndex(page.entries, a.index) ? V(a, page.entries[a.index].value, ValueKind::OnOff) : Empty(a);
    }

    // --- Gain page settings ------------------------------------------------------

    static void SetMaximum(D& d, const V& v)
    {
        auto& page = Current<CZepaGainChangeItemData>(d);
        // A level at or below the minimum leaves the old maximum in place. Otherwise it is capped:
        // 2000 is stored as 1500, or as 0 on a page with matrix gains. The page is sent in either
        // case, so the device gets the value that is really kept.
        if (v.level > page.minimum)
            page.maximum = std::min(v.level, page.HasMatrixGains() ? 0 : kGainLimit);
        SendCurrentPage(d);
    }
    static void SetMinimum(D& d, const V& v)
    {
        auto& page = Current<CZepaGainChangeItemData>(d);
        // The mirror of SetMaximum: with a maximum of 1000, a level of 1000 is ignored and -5000
        // is stored as -3000.
        if (v.level < page.maximum)
            page.minimum = std::max(v.level, kGainFloor);
        SendCurrentPage(d);
    }
    static void SetDisplayOffset(D& d, const V& v)
    {
        Current<CZepaGainChangeItemData>(d).displayOffset = v.level;
        SendCurrentPage(d);
    }
    static void SetStep(D& d, const V& v)
    {
        Current<CZepaGainChangeItemData>(d).step = v.value;
        SendCurrentPage(d);
    }
    template <int32_t Bit>
    static void SetFlag(D& d, const V& v)
    {
        auto& page = Current<CZepaGainChangeItemData>(d);
        // The other bits are kept: flags of 3 with bit 1 switched off become 2. The table uses
        // this for bits 1 and 2.
        page.flags = v.value != 0 ? (page.flags | Bit) : (page.flags & ~Bit);
        SendCurrentPage(d);
    }
    static V Maximum(D& d, const A& a) { return V(a, Current<CZepaGainChangeItemData>(d).maximum); }
    static V Minimum(D& d, const A& a) { return V(a, Current<CZepaGainChangeItemData>(d).minimum); }
    static V DisplayOffset(D& d, const A& a) { return V(a, Current<CZepaGainChangeItemData>(d).displayOffset); }
    static V Step(D& d, const A& a)
    {
        const int32_t step = Current<CZepaGainChangeItemData>(d).step;
        // A stored step of 0 is shown as 10; the page itself keeps its 0.
        return V(a, step == 0 ? 10 : step, ValueKind::Enumeration);
    }
    template <int32_t Bit>
    static V Flag(D& d, const A& a)
    {
        return V(a, (Current<CZepaGainChangeItemData>(d).flags & Bit) != 0 ? 1 : 0, ValueKind::OnOff);
    }

    // --- Source select ------------------------------------------------------------

    static bool IsSourcePageFull(D& d)
    {
        // Measured before anything is added, as on the other pages: a size of exactly 1400 still
        // lets one more entry in.
        return GetSourceSelectPageSize(Current<CZepaSourceSelectItemData>(d)) > kPagePayloadLimit;
    }
    static void RefillSources(D& d)
    {
        Panel(d).RefillSourceSelectLists();
        Refresh(d);
    }

    // Commands 36, 37, 40, 41 and 47 end here. They change no data and just have the panel redrawn
    // and the current page sent.
    static void RefreshOnly(D& d, const V&) { Refresh(d); }

    static void AddOutput(D& d, const V&)
    {
        CZepaControlPanel& panel = Panel(d);
        if (panel.Controls().availableOutputs->GetEntries().empty())
            return;
        if (IsSourcePageFull(d)) {
            Warn("Page contains too many active sources, cannot add output");
            Refresh(d);
            return;
        }
        Current<CZepaSourceSelectItemData>(d).outputs.push_back(panel.Controls().availableOutputs->GetSelectedEntry());
        RefillSources(d);
    }

    static void RemoveOutput(D& d, const V&)
    {
        Panel(d).RemoveOutput();
        RefillSources(d);
    }

    static void AddSource(D& d, const V&)
    {
        if (IsSourcePageFull(d)) {
            Warn("Page contains too many active sources, cannot add source");
            Refresh(d);
            return;
        }
        const CZepaControlPanel::SControls& c = Panel(d).Controls();
        auto& page = Current<CZepaSourceSelectItemData>(d);
        const uint32_t state = c.states->GetSelection();
        // The source goes to the state selected in the panel's list. Without a valid state or an
        // available source nothing is added, yet the lists are still refilled and the page sent.
        if (IsIndex(page.states, state) && !c.availableSources->GetEntries().empty())
            page.states[state].entries.push_back(c.availableSources->GetSelectedEntry());
        RefillSources(d);
    }

    static void RemoveSource(D& d, const V&)
    {
        const CZepaControlPanel::SControls& c = Panel(d).Controls();
        auto& page = Current<CZepaSourceSelectItemData>(d);
        const uint32_t state = c.states->GetSelection();
        const uint32_t source = c.stateSources->GetSelection();
        // The state must be tested first, since the second test already indexes with it.
        if (IsIndex(page.states, state) && IsIndex(page.states[state].entries, source))
            page.states[state].entries.erase(page.states[state].entries.begin() + source);
        RefillSources(d);
    }

    static void SelectState(D& d, const V& v)
    {
        if (!IsIndex(Current<CZepaSourceSelectItemData>(d).states, v.value))
            return;
        // The device keeps its own copy of the selection, so the command also works without a
        // panel; where there is one, its list is brought in line before the source lists are
        // refilled from it.
        d.m_currentState = static_cast<uint32_t>(v.value);
        if (CZepaControlPanel* panel = d.GetZepaPanel())
            panel->Controls().states->SetSelection(d.m_currentState);
        RefillSourcesIfPanel(d);
    }
    static void RefillSourcesIfPanel(D& d)
    {
        // For SelectState and RenameState, whose rows do not ask for a panel. RefillSources would
        // dereference a null one.
        if (HasPanel(d))
            Panel(d).RefillSourceSelectLists();
        Refresh(d);
    }
    static V CurrentState(D& d, const A& a)
    {
        return V(a, static_cast<int32_t>(d.m_currentState), ValueKind::Enumeration);
    }

    static void AddState(D& d, const V&)
    {
        Panel(d).AddState();
        Refresh(d);
    }

    static void RemoveState(D& d, const V&)
    {
        auto& page = Current<CZepaSourceSelectItemData>(d);
        const uint32_t state = Panel(d).Controls().states->GetSelection();
        if (IsIndex(page.states, state))
            page.states.erase(page.states.begin() + state);
        RefillSources(d);
    }

    static void RenameState(D& d, const V& v)
    {
        auto& page = Current<CZepaSourceSelectItemData>(d);
        // Goes by the device's own state index, as there may be no panel list to ask. The index is
        // tested because removing states can leave it past the end.
        if (IsIndex(page.states, d.m_currentState))
            page.states[d.m_currentState].name = v.text;
        RefillSourcesIfPanel(d);
    }

    // --- Timeouts -----------------------------------------------------------------

    static uint32_t Clamped(int32_t seconds)
    {
        // Clamped while still signed, so -5 becomes 1; cast first, it would be a huge number and
        // end at 120. 0 gives 1 and 300 gives 120.
        return static_cast<uint32_t>(std::clamp<int32_t>(seconds, kShortestTimeout, kLongestTimeout));
    }
    static void SetScreensaver(D& d, const V& v)
    {
        // SendTimeouts queues without locking, so the lock is taken here and spans both the change
        // and the message. That message carries both timeouts, whichever of them changed.
        CDevice::CScopedLock lock(d);
        d.m_info.SetScreensaverTimeout(Clamped(v.value));
        d.SendTimeouts();
    }
    static void SetDisplayOff(D& d, const V& v)
    {
        CDevice::CScopedLock lock(d);
        d.m_info.SetDisplayOffTimeout(Clamped(v.value));
        d.SendTimeouts();
    }
    static V Screensaver(D& d, const A& a)
    {
        return V(a, static_cast<int32_t>(d.m_info.GetScreensaverTimeout()), ValueKind::Ratio);
    }
    static V DisplayOff(D& d, const A& a)
    {
        return V(a, static_cast<int32_t>(d.m_info.GetDisplayOffTimeout()), ValueKind::Ratio);
    }

    // --- Picture ------------------------------------------------------------------

    static void SetPicture(D& d, const V&)
    {
        if (!d.IsConnected()) {
            Warn("Warning - Cannot edit Nilo bitmap offline");
            return;
        }
        SFileDialog dialog;
        dialog.title = L"Open Bitmap File";
        dialog.filterName = L"Bitmap Files";
        dialog.filterPattern = L"*.bmp;*.bmp";
        dialog.defaultSuffix = L"bmp";
        const CString path = ShowFileDialog(dialog);
        // An empty path means that no file was chosen, and the command ends without a message.
        if (path.empty())
            return;
        const std::string file = StringFromCString(path);
        {
            const CImageResource probe(file);
            if (probe.GetWidth() != kZepaPictureSide || probe.GetHeight() != kZepaPictureSide) {
                Warn("Bitmap file must be a 128x128px BMP file");
                return;
            }
        }
        // Read again as the panel's picture, decoded once for every chunk.
        const CImageResource picture(file);
        const CBitmapHandle none;
        // When the second reading yields no bitmap, an empty handle is decoded in its place, so
        // that no null pointer is dereferenced.
        std::vector<uint32_t> words = DecodePanelPicture(picture.GetBitmap() ? *picture.GetBitmap() : none);
        // The words are captured by reference and moved out, so the lambda may run once at most,
        // and before this function returns. It holds the lock just for the first chunk;
        // OnAcknowledged sends the others while the progress runs.
        RunPictureProgress(d, [&d, &words] {
            CDevice::CScopedLock lock(d);
            d.StartPictureUpload(std::move(words));
        });
        // Reached once the progress has returned, whether or not the last chunk was acknowledged.
        CDevice::CScopedLock lock(d);
        d.EndPictureUpload();
    }
};

namespace {

using C = CZepaCommands;
constexpr int kLocal = LinkBehaviour::Local;

// clang-format off
constexpr SZepaCommandRow kCommands[] = {
    // {command, panel, link, asks, set, get}, page type
    {{0,  false, kLocal, false, &C::RenameDevice,     &C::DeviceName},     kAnyPage},
    {{1,  false, kLocal, true,  &C::Firmware,         &C::Off},            kAnyPage},
    {{2,  false, kLocal, false, &C::Identify,         nullptr},            kAnyPage},
    {{6,  false, kLocal, false, &C::DeletePage,       nullptr},            kAnyPage},
    {{7,  true,  kLocal, false, &C::BeginPageRename,  nullptr},            kAnyPage},
    {{8,  false, kLocal, false, &C::RenamePage,       nullptr},            kAnyPage},
    {{9,  false, kLocal, false, &C::SelectPage,       &C::CurrentPage},    kAnyPage},
    {{10, false, kLocal, false, nullptr,              &C::PageCount},      kAnyPage},
    {{11, false, kLocal, false, nullptr,              &C::PageName},       kAnyPage},
    {{14, true,  kLocal, true,  &C::AddPreset,        nullptr},            kPresetPage},
    {{15, true,  kLocal, false, &C::RemovePreset,     nullptr},            kPresetPage},
    {{18, true,  kLocal, true,  &C::AddGain,          nullptr},            kGainPage},
    {{19, true,  kLocal, false, &C::RemoveGain,       nullptr},            kGainPage},
    {{20, false, kLocal, false, &C::SetMaximum,       &C::Maximum},        kGainPage},
    {{21, false, kLocal, false, &C::SetMinimum,       &C::Minimum},        kGainPage},
    {{24, true,  kLocal, true,  &C::AddMute,          nullptr},            kRoutingPage},
    {{25, true,  kLocal, false, &C::RemoveMute,       nullptr},            kRoutingPage},
    {{26, false, kLocal, false, &C::SetEntryState,    &C::EntryState},     kRoutingPage},
    {{27, false, kLocal, true,  &C::SetPicture,       nullptr},            kAnyPage},
    {{28, false, kLocal, false, &C::SetScreensaver,   &C::Screensaver},    kAnyPage},
    {{29, false, kLocal, false, &C::SetDisplayOff,    &C::DisplayOff},     kAnyPage},
    {{30, false, kLocal, true,  &C::Lock,             nullptr},            kAnyPage},
    {{31, false, kLocal, false, &C::SetDisplayOffset, &C::DisplayOffset},  kGainPage},
    {{32, false, kLocal, false, &C::SetStep,          &C::Step},           kGainPage},
    {{33, false, kLocal, false, &C::SetFlag<1>,       &C::Flag<1>},        kGainPage},
    {{34, false, kLocal, false, &C::SetFlag<2>,       &C::Flag<2>},        kGainPage},
    {{36, false, kLocal, false, &C::RefreshOnly,      nullptr},            kSourcePage},
    {{37, false, kLocal, false, &C::RefreshOnly,      nullptr},            kSourcePage},
    {{38, true,  kLocal, true,  &C::AddOutput,        nullptr},            kSourcePage},
    {{39, true,  kLocal, false, &C::RemoveOutput,     nullptr},            kSourcePage},
    {{40, false, kLocal, false, &C::RefreshOnly,      nullptr},            kSourcePage},
    {{41, false, kLocal, false, &C::RefreshOnly,      nullptr},            kSourcePage},
    {{42, true,  kLocal, true,  &C::AddSource,        nullptr},            kSourcePage},
    {{43, true,  kLocal, false, &C::RemoveSource,     nullptr},            kSourcePage},
    {{44, false, kLocal, false, &C::SelectState,      &C::CurrentState},   kSourcePage},
    {{45, true,  kLocal, true,  &C::AddState,         nullptr},            kSourcePage},
    {{46, true,  kLocal, false, &C::RemoveState,      nullptr},            kSourcePage},
    {{47, false, kLocal, false, &C::RefreshOnly,      nullptr},            kSourcePage},
    {{48, false, kLocal, false, &C::RenameState,      nullptr},            kSourcePage},
    {{49, false, kLocal, false, &C::MovePage,         nullptr},            kAnyPage},
    {{50, true,  kLocal, false, &C::MoveGain,         nullptr},            kGainPage},
    {{51, false, kLocal, true,  &C::PageMenu,         nullptr},            kAnyPage},
};
// clang-format on

} // namespace

// The numbers have gaps, so 3, 4 and 5 give null. The rows are static, so a returned pointer can
// be kept, which the lambda in SetParameterValue relies on.
const SZepaCommandRow* FindZepaCommand(int32_t command)
{
    for (const SZepaCommandRow& row : kCommands)
        if (row.row.command == command)
            return &row;
    return nullptr;
}

void CZepaDevice::SetParameterValue(const CParameterValue& value, bool, bool)
{
    // The commands belong to the device as a whole and come with channel -1; a value for another
    // channel is dropped.
    if (value.address.channel != -1)
        return;
    const SZepaCommandRow* row = FindZepaCommand(value.address.parameter);
    if (!row || (row->pageType != kAnyPage && !GetCurrentPageOf(row->pageType)))
        return;
    const int32_t pageType = row->pageType;
    // A row that asks runs later: the page must still be of its type then.
    if (row->row.asks && pageType != kAnyPage) {
        // The value is copied into the lambda, since the caller's reference may be gone when it
        // runs. The panel may have been closed by then, so it is tested again as well. set needs
        // no null test: the asking rows with a page type all have one.
        PostHandOver([row, value, pageType](CDevice& target) {
            auto& self = static_cast<CZepaDevice&>(target);
            if (self.GetCurrentPageOf(pageType) && (!row->row.needsPanel || C::HasPanel(self)))
                row->row.set(self, value);
        });
        return;
    }
    // Rows that do not ask come this way, and so do asking rows for any page, such as 27 and 30,
    // as they have no page type to test again.
    DispatchDeviceCommand<CZepaDevice>(*this, &row->row, &C::HasPanel, value);
}

CParameterValue CZepaDevice::GetParameterValue(const CParameterAddress& address)
{
    const SZepaCommandRow* row = address.channel == -1 ? FindZepaCommand(address.parameter) : nullptr;
    // A command that cannot be read, or that does not fit the current page, answers with a value
    // that carries just the address. The page test also protects the getters, which cast the page
    // unchecked.
    if (!row || !row->row.get || (row->pageType != kAnyPage && !GetCurrentPageOf(row->pageType)))
        return Empty(address);
    return row->row.get(*this, address);
}

CZepaItemData* CZepaDevice::GetCurrentPageOf(int32_t type) const
{
    CZepaItemData* page = GetPage(m_currentPage);
    // Even kAnyPage needs an occupied slot here. The command paths skip this call for such rows,
    // so the bodies that use a page test for it themselves.
    return page && (type == kAnyPage || page->GetType() == type) ? page : nullptr;
}

CZepaControlPanel* CZepaDevice::GetZepaPanel()
{
    // Null while no panel is built, as dynamic_cast passes a null pointer through, so callers have
    // to test the result.
    return dynamic_cast<CZepaControlPanel*>(GetBuiltControlPanel());
}

void CZepaDevice::AddPage(uint32_t kind)
{
    std::unique_ptr<CZepaItemData> page;
    // The kinds are menu identifiers less 35000, not page types: kind 3 makes a page of type 1. An
    // unknown kind leaves before the table or the current page is touched.
    switch (kind) {
    case 3: page = std::make_unique<CZepaPresetRecallItemData>("Preset Recall"); break;
    case 4: page = std::make_unique<CZepaGainChangeItemData>("Gain Change"); break;
    case 5: page = std::make_unique<CZepaRoutingChangeItemData>("Routing Change"); break;
    case 35: page = std::make_unique<CZepaSourceSelectItemData>("Source Select"); break;
    default: return;
    }
    // The first free slot: a table with gaps never loses a page to a new one.
    uint32_t slot = 0;
    while (slot < kZepaPageSlots && m_pages[slot])
        ++slot;
    // The table is full; the page already made is freed with its unique_ptr and the current page
    // stays.
    if (slot == kZepaPageSlots) {
        CCore::ShowMessageBox("Maximum number of Nilo pages is " + std::to_string(kZepaPageSlots), false);
        return;
    }
    {
        // Covers the change of the table alone. Rebuilding the panel below runs unlocked, and
        // SendCurrentPage takes the lock for itself.
        CScopedLock lock(*this);
        m_pages[slot] = std::move(page);
    }
    m_currentPage = slot;
    CZepaCommands::Rebuild(*this);
    CZepaCommands::SendCurrentPage(*this);
    CZepaCommands::Redraw(*this);
}

void CZepaDevice::SendTimeouts()
{
    // Two little-endian words, screensaver first: 10 and 60 seconds travel as 0A 00 00 00 3C 00 00
    // 00. The caller holds the device lock, as QueueMessage is called here without taking it.
    uint8_t timeouts[8];
    PutU32LE(timeouts, m_info.GetScreensaverTimeout());
    PutU32LE(timeouts + 4, m_info.GetDisplayOffTimeout());
    QueueMessage(std::make_unique<CMessage>(-1, 0, Command::WallPanelSettings, sizeof timeouts, timeouts));
}

void CZepaDevice::SendBitmapChunk(uint32_t chunk)
{
    const std::vector<uint8_t> payload = BuildPictureChunk(m_picture, chunk);
    // A chunk without data is not sent, so no acknowledgement will follow to move the upload on.
    if (payload.empty())
        return;
    QueueMessage(std::make_unique<CMessage>(-1, 0, Command::WallPanelImage, static_cast<uint32_t>(payload.size()),
                                            payload.data()));
}

void CZepaDevice::StartPictureUpload(std::vector<uint32_t> words)
{
    // The picture, counter and flag are set before the first chunk is queued, because
    // OnAcknowledged ignores an answer while the flag is off and counts on from this number.
    m_picture = std::move(words);
    m_pictureChunk = 0;
    m_sendingPicture = true;
    SendBitmapChunk(0);
}

void CZepaDevice::OnAcknowledged(int32_t command)
{
    if (command != Command::WallPanelImage || !m_sendingPicture)
        return;
    // The acknowledgements drive the upload: one chunk is under way at a time, and its answer
    // sends the next. After the last one the counter equals the number of chunks and nothing more
    // is sent.
    ++m_pictureChunk;
    if (m_pictureChunk < kZepaPictureChunks)
        SendBitmapChunk(m_pictureChunk);
    // Multiplied before dividing, as integer division the other way round would give 0 until the
    // end. The last acknowledgement reports exactly 100.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, m_pictureChunk * 100 / kZepaPictureChunks,
                              reinterpret_cast<intptr_t>(static_cast<CDevice*>(this)));
}

// --- Lock and firmware -------------------------------------------------------------

namespace {

// The wall panels' lock: the PIN is the lock word, 131 alone, no options.
constexpr SPinLockOptions kLockOptions{0, false, false, false};

} // namespace

// Gives the shared PIN and firmware code its access to this device's information and panel. It
// holds just a reference and lives on the stack for one command, so the device must outlast that
// command.
class CZepaLockTarget final : public CPinLockTarget
{
public:
    explicit CZepaLockTarget(CZepaDevice& device) : m_device(device) {}

    CDevice& GetLockDevice() override { return m_device; }
    uint32_t GetLockWord() override { return m_device.m_info.GetLockWord(); }
    uint32_t GetAccessBits() override { return m_device.m_info.GetAccessBits(); }
    // The second argument is ignored: the lock word alone is stored, and the access bits in the
    // device information stay as they are.
    void StoreLock(uint32_t lockWord, uint32_t) override { m_device.m_info.SetLockWord(lockWord); }
    void ShowLockChange() override
    {
        CZepaControlPanel* panel = m_device.GetZepaPanel();
        if (!panel)
            return;
        // The layout is renewed at once, while the redraw is posted to the main window and so
        // comes after the present message is done.
        panel->Relayout();
        if (CCore* core = m_device.GetCore())
            core->PostMainMessage(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()),
                                  0);
    }
    CString GetFirmwareLine() override { return m_device.FirmwareLine(); }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.SetFirmwareVersion(version); }
    void ShowFirmwareChange() override
    {
        if (CZepaControlPanel* panel = m_device.GetZepaPanel())
            panel->Relayout();
        CZepaCommands::Redraw(m_device);
    }

private:
    CZepaDevice& m_device;
};

// Defined below the table because it needs the complete CZepaLockTarget. One command serves both
// ways: a locked device is offered unlocking, an unlocked one locking.
void CZepaCommands::Lock(D& d, const V&)
{
    CZepaLockTarget target(d);
    if (d.IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, kLockOptions);
}

void CZepaCommands::Firmware(D& d, const V&)
{
    CZepaLockTarget target(d);
    PinLock::RunFirmwareCommand(target);
}

// --- Copy and paste ----------------------------------------------------------------

namespace {

// Copies by the page's real class, since copying through the base would lose the entries. A null
// page stays null, so empty slots survive copy and paste in place. A new page type needs its own
// case here, or its pages are copied as empty slots.
std::unique_ptr<CZepaItemData> CopyPage(const CZepaItemData* page)
{
    if (!page)
        return nullptr;
    switch (page->GetType()) {
    case 1: return std::make_unique<CZepaPresetRecallItemData>(static_cast<const CZepaPresetRecallItemData&>(*page));
    case 2: return std::make_unique<CZepaGainChangeItemData>(static_cast<const CZepaGainChangeItemData&>(*page));
    case 3: return std::make_unique<CZepaRoutingChangeItemData>(static_cast<const CZepaRoutingChangeItemData&>(*page));
    case 4: return std::make_unique<CZepaSourceSelectItemData>(static_cast<const CZepaSourceSelectItemData&>(*page));
    default: return nullptr;
    }
}

} // namespace

void CZepaDevice::OnChannelMenuCommand(int command, int)
{
    CCore* core = GetCore();
    if (!core)
        return;
    if (command == 1) {
        // Cleared before the fill: releasing the copied objects frees the pages and takes back the
        // valid flag, so doing it afterwards would undo the copy.
        core->ClearClipboards();
        CZepaClipboardContents* clipboard = FindZepaClipboard(*core);
        if (!clipboard)
            return;
        clipboard->valid = true;
        clipboard->info = m_info;
        // Deep copies, so later edits on this device do not reach the clipboard.
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot)
            clipboard->pages[slot] = CopyPage(m_pages[slot].get());
        return;
    }
    CZepaClipboardContents* clipboard = FindZepaClipboard(*core);
    // Paste is command 2. The valid flag tells a copied panel that has no pages, which may be
    // pasted, from a clipboard that was never filled.
    if (command != 2 || !clipboard || !clipboard->valid)
        return;
    {
        CScopedLock lock(*this);
        // Counted before the table is overwritten, to know afterwards which slots the device had
        // in use.
        const uint32_t before = GetPageCount();
        // The pages are copied once more, so the same clipboard can be pasted again or into
        // another device. The device's own m_info is left as it is.
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot)
            m_pages[slot] = CopyPage(clipboard->pages[slot].get());
        for (uint32_t slot = 0; slot < kZepaPageSlots; ++slot) {
            SendPage(slot);
            // Slots that held a page before and are empty now have to be dropped on the device.
            // With four pages before and two pasted, these are slots 2 and 3.
            if (!m_pages[slot] && slot < before)
                CZepaCommands::QueueDropPage(*this, slot);
        }
        const uint32_t count = GetPageCount();
        // The last pasted page becomes the current one, or slot 0 when nothing was pasted: three
        // pages without gaps give slot 2.
        m_currentPage = count > 0 ? count - 1 : 0;
    }
    CZepaCommands::Rebuild(*this);
    CZepaCommands::SendCurrentPage(*this);
    CZepaCommands::Redraw(*this);
}
