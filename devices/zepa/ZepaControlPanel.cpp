/*
 * Builds and refreshes the editor of a wall panel device, with one set of controls that is always
 * shown and one group for each of four page types. The constructor takes a hold on the shared
 * pictures and then creates the controls, each bound to a device parameter through an address.
 * UpdateView reads the device's current page, refills the lists that match its type and shows that
 * group while hiding the others. The refills copy from page data into the list controls, so code
 * that edits the page, as RemoveOutput and AddState do, has to refill afterwards for the change to
 * appear.
 */
#include "devices/zepa/ZepaControlPanel.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/FamilyIds.h"
#include "core/system/Core.h"
#include "core/system/MainWindowInterface.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/ZepaPageListControl.h"
#include "devices/shared/SharedImageSet.h"
#include "platform/InputCodes.h"
#include "devices/zepa/ZepaClipboardContents.h"
#include "devices/zepa/ZepaDevice.h"

namespace {

// These four numbers go to the shared image set, so a picture used by a button has to be listed in
// SharedImages() as well.
constexpr int kLogo = 4076;
constexpr int kWarning = 4093;
constexpr int kAddFace = 4104;
constexpr int kRemoveFace = 4105;
// A quarter of the logo reference picture, which the layout replaces.
constexpr int kLogoWidth = 4483 / 4;
// Integer division drops the remainder, giving 1120 by 478.
constexpr int kLogoHeight = 1914 / 4;
constexpr uint32_t kNameFlags = 0x440000;
constexpr uint32_t kGainBoxFlags = 0x441401;
constexpr uint32_t kTimeoutFlags = 0x441000;
constexpr uint32_t kCheckFlags = 0x440000;
// Not an index into m_groups: Make tests for it before indexing, so these controls belong to no
// group and ShowGroup never touches them.
constexpr int kAlways = -1;
constexpr const char* kPanelPrefix = "Vell Audio Nilo - ";

int S(int n)
{
    return ScaleForDpi(n);
}

// Compares two fields only, so entries that differ in anything else still match. The source page
// relies on this to tie a cross-point to the output it feeds.
bool SameMacAndChannel(const CRemoteItemEntry& a, const CRemoteItemEntry& b)
{
    return a.mac == b.mac && a.channel == b.channel;
}

} // namespace

CSharedImageSet& CZepaControlPanel::SharedImages()
{
    // Built on the first call and shared by all panels of this class. Each panel pairs one Acquire
    // in its constructor with one Release in its destructor.
    static CSharedImageSet images({kLogo, kWarning, kAddFace, kRemoveFace});
    return images;
}

CZepaControlPanel::CZepaControlPanel(CZepaDevice& device, CCore* core)
    : CWallPanelControlPanel(device, core), m_device(device)
{
    m_contentSize.SetSize(S(kContentWidth), S(kContentHeight));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // Has to come before BuildControls, which asks the set for the button faces and their sizes.
    SharedImages().Acquire();
    BuildControls();
}

CZepaControlPanel::~CZepaControlPanel()
{
    SharedImages().Release();
}

// Gives a device-level address: channel -1, with the parameter as the only part that varies
// between controls.
CParameterAddress CZepaControlPanel::Address(int parameter) const
{
    return CParameterAddress(m_device.GetId(), -1, 0, parameter, 0, 0);
}

// Creates a control in the common list and also records its pointer under its group. The first
// control recorded matters, because GetVisibleGroup takes its visibility as that of the whole
// group. The compile-time test is needed because the selection colour is set only on types derived
// from the scrollable list, and other control types need not have that call.
template <class T, class... Args>
T* CZepaControlPanel::Make(int group, Args&&... args)
{
    T* control = AddControl<T>(kAllList, std::forward<Args>(args)...);
    if (group != kAlways)
        m_groups[group].push_back(control);
    if constexpr (std::is_base_of_v<CScrollableListControl, T>)
        control->SetSelectionColour(static_cast<int32_t>(kHighlightColour));
    return control;
}

// Width and height are given unscaled and go through S here, so callers must not scale them first.
// The caption size is passed on as it is.
CButtonControl* CZepaControlPanel::MakeButton(int group, int parameter, const char* caption, int textSize,
                                              int width, int height)
{
    const CParameterAddress address = Address(parameter);
    auto* button = Make<CButtonControl>(group, 0, 0, S(width), S(height), &address, nullptr, nullptr,
                                        kPrimaryColour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

// The button takes its size from the picture, scaled for the display, and uses the same face for
// both of its picture arguments.
CButtonControl* CZepaControlPanel::MakePictureButton(int group, int parameter, int picture)
{
    const CParameterAddress address = Address(parameter);
    const CImageResource* face = SharedImages().Get(picture);
    const int width = SharedImages().Width(picture);
    const int height = SharedImages().Height(picture);
    return Make<CButtonControl>(group, 0, 0, S(width), S(height), &address, face, face, kPrimaryColour, 0u);
}

// Runs once, from the constructor; a second run would add every control again and lengthen the
// groups. All controls start at position 0, 0, so only the sizes given here carry meaning until a
// layout places them.
void CZepaControlPanel::BuildControls()
{
    // Unlike the other controls, the logo is bound to channel 0, so Address() cannot be used for
    // it.
    const CParameterAddress logo(m_device.GetId(), 0, 0, 0, 0, 0);
    m_c.logo = Make<CImageControl>(kAlways, 0, 0, kLogoWidth, kLogoHeight, &logo, SharedImages().Get(kLogo), 0);
    m_c.identify = MakeButton(kAlways, 2, "ID", 9, 50, 20);
    const CParameterAddress name = Address(0);
    m_c.name = Make<CTextControl>(kAlways, &name, 0, 0, 0, kNameFlags, 0, 0, S(500), S(25));
    m_c.name->SetFontSize(14.0f);
    m_c.upgrade = MakeButton(kAlways, 1, "Upgrade Firmware", 8, 120, 20);
    m_c.picture = MakeButton(kAlways, 27, "Set Bitmap", 8, 120, 20);
    m_c.lock = MakeButton(kAlways, 30, "Lock Device", 8, 120, 20);
    m_c.addPage = MakeButton(kAlways, 51, "+", 10, 20, 20);
    m_c.deletePage = MakeButton(kAlways, 6, "-", 10, 20, 20);
    const CParameterAddress pages = Address(9);
    m_c.pages = Make<CZepaPageListControl>(kAlways, &pages, 0u, 0, 0, S(300), S(350));

    // The first argument is a null pointer that only carries the control type and is never
    // dereferenced. Anything passed after the parameter number lands between the address and the
    // rectangle, which is how lists with different constructor options share this helper.
    const auto list = [this](auto* tag, int group, int parameter, auto... extra) {
        using T = std::remove_pointer_t<decltype(tag)>;
        const CParameterAddress address = Address(parameter);
        return Make<T>(group, &address, extra..., 0, 0, S(100), S(100));
    };
    m_c.pagePresets = list(static_cast<CDevicePresetListControl*>(nullptr), kPresetGroup, 12, 0u);
    // Replaces the 100 by 100 rectangle the helper gave with a taller one of 150.
    m_c.pagePresets->SetRect(0, 0, S(100), S(150));
    m_c.availablePresets = list(static_cast<CDevicePresetListControl*>(nullptr), kPresetGroup, 13, 0u);
    m_c.addPreset = MakePictureButton(kPresetGroup, 14, kAddFace);
    m_c.removePreset = MakePictureButton(kPresetGroup, 15, kRemoveFace);
    m_c.pageGains = list(static_cast<CDeviceGainListControl*>(nullptr), kGainGroup, 16,
                         CDeviceGainListControl::kReorderable);
    m_c.availableGains = list(static_cast<CDeviceGainListControl*>(nullptr), kGainGroup, 17, 0u);
    m_c.addGain = MakePictureButton(kGainGroup, 18, kAddFace);
    m_c.removeGain = MakePictureButton(kGainGroup, 19, kRemoveFace);
    // The mute list takes a bool where the other lists take flags: true for the page's own list,
    // false for the available one.
    m_c.pageMutes = list(static_cast<CDeviceMuteListControl*>(nullptr), kRoutingGroup, 22, true);
    m_c.availableMutes = list(static_cast<CDeviceMuteListControl*>(nullptr), kRoutingGroup, 23, false);
    m_c.addMute = MakePictureButton(kRoutingGroup, 24, kAddFace);
    m_c.removeMute = MakePictureButton(kRoutingGroup, 25, kRemoveFace);
    const auto box = [this](int group, int parameter, int minimum, int maximum, uint32_t flags, int width,
                            int height) {
        const CParameterAddress address = Address(parameter);
        return Make<CTextControl>(group, &address, minimum, maximum, 0, flags, 0, 0, S(width), S(height));
    };
    // Minimum and maximum share one permitted range; nothing here keeps the first below the
    // second.
    m_c.minimumGain = box(kGainGroup, 21, -3000, 1500, kGainBoxFlags, 50, 15);
    m_c.maximumGain = box(kGainGroup, 20, -3000, 1500, kGainBoxFlags, 50, 15);
    m_c.displayOffset = box(kGainGroup, 31, -3000, 3000, kGainBoxFlags, 50, 15);
    m_c.outputs = list(static_cast<CDeviceGainListControl*>(nullptr), kSourceGroup, 36, 0u);
    m_c.availableOutputs = list(static_cast<CDeviceGainListControl*>(nullptr), kSourceGroup, 37, 0u);
    m_c.addOutput = MakeButton(kSourceGroup, 38, "<<", 10, 40, 20);
    m_c.removeOutput = MakeButton(kSourceGroup, 39, ">>", 10, 40, 20);
    m_c.stateSources = list(static_cast<CDeviceGainListControl*>(nullptr), kSourceGroup, 40, 0u);
    m_c.stateSources->SetRect(0, 0, S(100), S(80));
    m_c.availableSources = list(static_cast<CDeviceGainListControl*>(nullptr), kSourceGroup, 41, 0u);
    m_c.addSource = MakePictureButton(kSourceGroup, 42, kAddFace);
    m_c.removeSource = MakePictureButton(kSourceGroup, 43, kRemoveFace);
    m_c.states = list(static_cast<CSourceSelectListControl*>(nullptr), kSourceGroup, 44, 0u);
    m_c.addState = MakeButton(kSourceGroup, 45, "+", 10, 40, 20);
    m_c.removeState = MakeButton(kSourceGroup, 46, "-", 10, 40, 20);
    const CParameterAddress percentage = Address(33);
    m_c.percentage =
        Make<CCheckBoxControl>(kGainGroup, "Display As Percentage", &percentage, kCheckFlags, 0, 0, S(200), S(15));
    const CParameterAddress mutes = Address(34);
    m_c.minimumMutes =
        Make<CCheckBoxControl>(kGainGroup, "Minimum Value Mutes", &mutes, kCheckFlags, 0, 0, S(200), S(15));
    const CParameterAddress increment = Address(32);
    m_c.increment = Make<CComboBoxControl>(kGainGroup, 0, 0, S(50), S(15), &increment, kPrimaryColour, 0);
    // The second argument is the value in hundredths of a dB, so 0.5dB is stored as 50.
    m_c.increment->AddItem("0.1dB", 10);
    m_c.increment->AddItem("0.2dB", 20);
    m_c.increment->AddItem("0.5dB", 50);
    m_c.increment->AddItem("1.0dB", 100);
    m_c.increment->SetTextSize(8);
    // Both timeouts belong to no group, so they stay visible whatever the page type. The range
    // starts at 1, so zero is outside it.
    m_c.screensaver = box(kAlways, 28, 1, 120, kTimeoutFlags, 50, 15);
    m_c.displayOff = box(kAlways, 29, 1, 120, kTimeoutFlags, 50, 15);
}

// The prefix is added for one model code only; a device with another code that uses this panel
// shows its bare name.
std::string CZepaControlPanel::GetPanelName()
{
    if (m_device.GetModelCode() == ModelCode::Zepa)
        return kPanelPrefix + m_device.GetName();
    return m_device.GetName();
}

// The base class handles every event first. The copy and paste menu is then added for a right
// button press, and only when there is a main window to show it.
void CZepaControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    CWallPanelControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown || !GetCore() || !GetCore()->GetMainWindow())
        return;
    std::vector<CMainWindowInterface::SMenuItem> items{{kCopyItem, "Copy Device"}};
    // Paste is offered only while the clipboard holds valid contents, so the menu has one or two
    // items.
    const CZepaClipboardContents* clipboard = FindZepaClipboard(*GetCore());
    if (clipboard && clipboard->valid)
        items.emplace_back(kPasteItem, "Paste Device");
    const uint32_t chosen = GetCore()->GetMainWindow()->TrackPopupMenu(items);
    // Any other result, such as a menu closed without a choice, is ignored. The device expects the
    // item number less 35000.
    if (chosen == kCopyItem || chosen == kPasteItem)
        m_device.OnChannelMenuCommand(static_cast<int>(chosen - 35000), 0);
}

// --- The view ----------------------------------------------------------------------

int CZepaControlPanel::GetVisibleGroup() const
{
    // The visible group is read back from the controls rather than stored. One control is enough,
    // since ShowGroup gives all members of a group the same state.
    for (int g = 0; g < kGroupCount; ++g)
        if (!m_groups[g].empty() && m_groups[g].front()->IsVisible())
            return g;
    return kNoGroup;
}

// Passing kNoGroup matches no index and so hides every group.
void CZepaControlPanel::ShowGroup(int group)
{
    for (int g = 0; g < kGroupCount; ++g)
        for (CBaseControl* control : m_groups[g])
            control->SetVisible(g == group);
}

void CZepaControlPanel::UpdateView()
{
    // The caption names what a press will do, so it is the opposite of the current state.
    m_c.lock->SetText(m_device.IsLocked() ? "Unlock Device" : "Lock Device");
    const CZepaItemData* page = m_device.GetPage(m_device.GetCurrentPage());
    if (!page) {
        ShowGroup(kNoGroup);
        return;
    }
    // Lists are refilled before their group is shown, so the previous page's entries do not appear
    // first. A type outside 1 to 4 leaves the groups as they were.
    switch (page->GetType()) {
    case 1: RefillPresetLists(); ShowGroup(kPresetGroup); break;
    case 2: RefillGainLists(); ShowGroup(kGainGroup); break;
    case 3: RefillMuteLists(); ShowGroup(kRoutingGroup); break;
    case 4: RefillSourceSelectLists(); ShowGroup(kSourceGroup); break;
    default: break;
    }
}

void CZepaControlPanel::BeginPageRename()
{
    m_c.pages->BeginRename();
}

// Repeats the layout at the present size, for changes that need one without a resize.
void CZepaControlPanel::Relayout()
{
    const CSizeValue size = GetVisibleSize();
    OnSize(CRectangle(0, 0, size.width, size.height));
}

// --- The refills -------------------------------------------------------------------

namespace {

template <class Page>
Page* CurrentPage(CZepaDevice& device, int32_t type)
{
    // The cast checks nothing, so the type number must belong to the class asked for: 1 presets, 2
    // gains, 3 routing, 4 source select. Callers must handle a null result.
    return static_cast<Page*>(device.GetCurrentPageOf(type));
}

template <class List, class Entries>
void FillPage(List& list, const Entries* entries)
{
    // Clearing comes first and happens even when entries is null, so having no page leaves an
    // empty list.
    list.ClearEntries();
    if (entries)
        for (const auto& entry : *entries)
            list.AppendEntry(entry);
}

// The refill every editor shares: the page's entries into its list, every
// device's targets that the page does not hold into the available list.
template <class List, class Entries, class Gather, class Holds>
void RefillPair(CCore* core, List& page, List& available, const Entries* entries, Gather gather, Holds holds)
{
    // The page list must be filled before the loop below, because holds asks the list control, not
    // the page data, whether a target is already used.
    FillPage(page, entries);
    available.ClearEntries();
    if (core)
        for (const auto& device : core->GetDevices()) {
            // A new vector for each device; a shared one would hand the earlier devices' targets
            // to the available list again.
            typename std::remove_const_t<Entries> targets;
            gather(*device, targets);
            for (const auto& target : targets)
                if (!holds(page, target))
                    available.AppendEntry(target);
        }
    // Clamped only after both lists have their final length, since either may now be shorter than
    // its old scroll position.
    page.ClampScroll();
    available.ClampScroll();
}

bool HoldsEntry(const CDeviceGainListControl& list, const CRemoteItemEntry& entry)
{
    return list.ContainsEntry(entry);
}

} // namespace

void CZepaControlPanel::RefillPresetLists()
{
    const auto* page = CurrentPage<CZepaPresetRecallItemData>(m_device, 1);
    RefillPair(
        GetCore(), *m_c.pagePresets, *m_c.availablePresets, page ? &page->entries : nullptr,
        [](CDevice& device, std::vector<CRemotePresetEntry>& targets) { device.GetPresetItems(targets); },
        [](const CDevicePresetListControl& list, const CRemotePresetEntry& target) {
            // Matches on the device alone, not on a particular preset: once the page holds an
            // entry for a device, every target of that device is left out of the available list.
            return list.ContainsDevice(target.mac, target.deviceId);
        });
    m_c.pages->ClampScroll();
}

void CZepaControlPanel::RefillGainLists()
{
    const auto* page = CurrentPage<CZepaGainChangeItemData>(m_device, 2);
    RefillPair(
        GetCore(), *m_c.pageGains, *m_c.availableGains, page ? &page->entries : nullptr,
        [](CDevice& device, std::vector<CRemoteItemEntry>& targets) { device.GetGainItems(targets, 0); },
        HoldsEntry);
    m_c.pages->ClampScroll();
}

void CZepaControlPanel::RefillMuteLists()
{
    const auto* page = CurrentPage<CZepaRoutingChangeItemData>(m_device, 3);
    // The casts let both lists be handled as gain lists, the type HoldsEntry takes, so mute
    // entries follow the same path as gains.
    RefillPair(
        GetCore(), static_cast<CDeviceGainListControl&>(*m_c.pageMutes),
        static_cast<CDeviceGainListControl&>(*m_c.availableMutes), page ? &page->entries : nullptr,
        [](CDevice& device, std::vector<CRemoteItemEntry>& targets) { device.GetMuteItems(targets); }, HoldsEntry);
    m_c.pages->ClampScroll();
}

// Does not use RefillPair, because the available sources depend on the page's outputs as well as
// on the selected state. The order matters: outputs and states first, then the selection, then
// that state's sources, and last the two available lists, which are filtered against the lists
// already filled.
void CZepaControlPanel::RefillSourceSelectLists()
{
    m_c.outputs->ClearEntries();
    m_c.availableOutputs->ClearEntries();
    m_c.states->ClearGroups();
    m_c.stateSources->ClearEntries();
    m_c.availableSources->ClearEntries();
    const auto* page = CurrentPage<CZepaSourceSelectItemData>(m_device, 4);
    // Stands in for the outputs when there is no page, so the reference below stays valid and the
    // loops simply find nothing.
    const std::vector<CRemoteItemEntry> none;
    const std::vector<CRemoteItemEntry>& outputs = page ? page->outputs : none;
    FillPage(*m_c.outputs, &outputs);
    const bool hasStates = page && !page->states.empty();
    if (page)
        for (const CSourceSelectGroup& state : page->states)
            m_c.states->AppendGroup(state);
    // The selection outlives the refill and may now point past the end: with index 2 selected and
    // two states left, it returns to 0. This must come before the selection indexes page->states
    // below.
    if (m_c.states->GetSelection() >= static_cast<uint32_t>(m_c.states->GetItemCount()))
        m_c.states->SetSelection(0);
    if (hasStates)
        FillPage(*m_c.stateSources, &page->states[m_c.states->GetSelection()].entries);

    std::vector<CRemoteItemEntry> outputTargets;
    std::vector<CRemoteItemEntry> crossPoints;
    if (GetCore())
        for (const auto& device : GetCore()->GetDevices()) {
            // Both vectors collect over all devices, unlike the per-device vector in RefillPair,
            // and are filtered once the loop is done.
            device->GetGainItems(outputTargets, 1);
            device->GetGainItems(crossPoints, 2);
        }
    for (const CRemoteItemEntry& target : outputTargets)
        if (!m_c.outputs->ContainsEntry(target))
            m_c.availableOutputs->AppendEntry(target);
    // Without a state there is nothing to add a source to, so the available sources stay empty.
    if (hasStates)
        for (const CRemoteItemEntry& target : crossPoints) {
            if (m_c.stateSources->ContainsEntry(target))
                continue;
            // Once for each output the cross-point feeds.
            for (const CRemoteItemEntry& output : outputs)
                if (SameMacAndChannel(target, output))
                    m_c.availableSources->AppendEntry(target);
        }
    for (CScrollableListControl* list : std::initializer_list<CScrollableListControl*>{
             m_c.outputs, m_c.availableOutputs, m_c.states, m_c.stateSources, m_c.availableSources})
        list->ClampScroll();
}

void CZepaControlPanel::RemoveOutput()
{
    auto* page = CurrentPage<CZepaSourceSelectItemData>(m_device, 4);
    const uint32_t selected = m_c.outputs->GetSelection();
    // The index comes from the control but is used on the page data, so it is checked against both
    // before anything is erased.
    if (!page || m_c.outputs->GetEntries().empty() || selected >= page->outputs.size())
        return;
    const CRemoteItemEntry output = page->outputs[selected];
    // Sources of the removed output go from every state, not just the selected one. Removing an
    // output on channel 2 drops the entries with the same mac and channel 2, while those of
    // channel 1 stay.
    for (CSourceSelectGroup& state : page->states)
        std::erase_if(state.entries,
                      [&output](const CRemoteItemEntry& source) { return SameMacAndChannel(source, output); });
    page->outputs.erase(page->outputs.begin() + selected);
    RefillSourceSelectLists();
}

void CZepaControlPanel::AddState()
{
    auto* page = CurrentPage<CZepaSourceSelectItemData>(m_device, 4);
    if (!page)
        return;
    // The size is measured before the new state is added: a page at 1400 may still gain one, a
    // page at 1401 is refused with a message. Reaching the state limit below is refused silently.
    if (GetSourceSelectPageSize(*page) >= 1401) {
        CCore::ShowMessageBox("Page contains too many active sources, cannot add pages state", false);
        return;
    }
    if (page->states.size() >= CZepaDevice::kMaxStates)
        return;
    CSourceSelectGroup state;
    // Numbered from the present count, so a page with two states gets "State 3". The new state
    // starts without sources.
    state.name = "State " + std::to_string(page->states.size() + 1);
    page->states.push_back(state);
    RefillSourceSelectLists();
}
