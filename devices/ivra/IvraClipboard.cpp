// The copy and paste of a whole panel through the core's touch-panel clipboard.
#include "core/system/Core.h"
#include "core/system/FamilyClipboard.h"
#include "devices/ivra/IvraClipboardContents.h"
#include "devices/ivra/IvraDevice.h"

namespace {

// Copies through the concrete class, since a copy through the base would lose the derived fields.
// A pane class missing from this chain comes back null, so a new class needs its branch here for
// copy and paste to carry it.
std::unique_ptr<CIvraItemData> ClonePane(const CIvraItemData& pane)
{
    if (auto* p = dynamic_cast<const CIvraPresetRecallItemData*>(&pane))
        return std::make_unique<CIvraPresetRecallItemData>(*p);
    if (auto* p = dynamic_cast<const CIvraGainChangeItemData*>(&pane))
        return std::make_unique<CIvraGainChangeItemData>(*p);
    if (auto* p = dynamic_cast<const CIvraRoutingChangeItemData*>(&pane))
        return std::make_unique<CIvraRoutingChangeItemData>(*p);
    if (auto* p = dynamic_cast<const CIvraSourceSelectItemData*>(&pane))
        return std::make_unique<CIvraSourceSelectItemData>(*p);
    if (auto* p = dynamic_cast<const CIvraIPCommandItemData*>(&pane))
        return std::make_unique<CIvraIPCommandItemData>(*p);
    return nullptr;
}

// Null without a core, without this slot, or when the slot holds contents of another type, so
// callers need just one test.
CIvraClipboardContents* Clipboard(CCore* core)
{
    CFamilyClipboard* clipboard = core ? core->GetClipboard(kIvraClipboardSlot) : nullptr;
    return clipboard ? dynamic_cast<CIvraClipboardContents*>(clipboard->contents.get()) : nullptr;
}

// The panel's settings only: its name, MAC, firmware and lock stay its own.
void PasteSettings(CIvraDeviceInfo& to, const CIvraDeviceInfo& from)
{
    to.SetScreensaverTimeout(from.GetScreensaverTimeout());
    to.SetDisplayOffTimeout(from.GetDisplayOffTimeout());
    to.SetOrientation(from.GetOrientation());
    to.SetBezelColour(from.GetBezelColour());
    to.SetBezelFollowsPane(from.GetBezelFollowsPane());
    to.SetDaylightSaving(from.GetDaylightSaving());
    to.SetRegion(from.GetRegion());
    to.SetBezelOffTimeout(from.GetBezelOffTimeout());
}

} // namespace

void CIvraDevice::OnChannelMenuCommand(int command, int)
{
    if (command == 1)
        CopyToClipboard();
    else if (command == 2)
        PasteFromClipboard();
}

void CIvraDevice::CopyToClipboard()
{
    CCore* core = GetCore();
    if (!Clipboard(core))
        return;
    core->ClearClipboards();
    // Looked up afresh after the clearing; a pointer fetched before it is not relied on.
    CIvraClipboardContents* copy = Clipboard(core);
    if (!copy)
        return;
    core->GetClipboard(kIvraClipboardSlot)->kind = CFamilyClipboard::kDevice;
    copy->valid = true;
    copy->info = m_info;
    copy->pageTable = m_pageTable;
    // Panes and users are cloned, so later edits of this panel leave the copy as it was.
    for (std::size_t slot = 0; slot < kIvraPaneSlots; ++slot)
        copy->panes[slot] = m_panes[slot] ? ClonePane(*m_panes[slot]) : nullptr;
    for (std::size_t slot = 0; slot < kIvraUserSlots; ++slot)
        copy->users[slot] = m_users[slot] ? std::make_unique<CRemoteUser>(*m_users[slot]) : nullptr;
    copy->timedPresets = m_timedPresets;
}

void CIvraDevice::PasteFromClipboard()
{
    const CIvraClipboardContents* copy = Clipboard(GetCore());
    if (!copy || !copy->valid)
        return;
    // One lock spans the paste, so the sends go out with no other holder of the device mutex in
    // between.
    CScopedLock lock(*this);
    PasteSettings(m_info, copy->info);
    SendSettings();
    // The old panes go first, so that slots empty in the copy end up empty here too.
    for (auto& pane : m_panes)
        pane.reset();
    for (uint32_t i = 0; i < kIvraPaneSlots; ++i) {
        m_pageTable[i] = copy->pageTable[i];
        if (copy->panes[i]) {
            // Cloned again rather than moved out, so the same copy can be pasted repeatedly.
            m_panes[i] = ClonePane(*copy->panes[i]);
            SendPane(i);
        }
    }
    // The table follows the pane records because its words refer to their slots.
    SendPageTable();
    for (std::size_t slot = 0; slot < kIvraUserSlots; ++slot)
        m_users[slot] = copy->users[slot] ? std::make_unique<CRemoteUser>(*copy->users[slot]) : nullptr;
    SendUsers();
    for (uint32_t i = 0; i < kIvraTimedPresets; ++i) {
        m_timedPresets[i] = copy->timedPresets[i];
        SendTimedPreset(i);
    }
    SendTimedPresetEnables();
    // The old selections may point past what the pasted panel holds, so they return to the first
    // entries.
    m_selectedPane = 0;
    m_selectedUser = 0;
    m_selectedTimedPreset = 0;
    RefreshPanel();
    SendPageTable();
}
