/*
 * Builds the editor panel for one Ivra device and keeps its controls in step with that device's
 * records. The constructor creates the controls, and Make files each one by view and by pane
 * group. From then on, SetView and the Update methods mostly switch visibility, refill lists and
 * point m_drawn at the current view's controls. A refill copies the selected pane's or timed
 * preset's entries into one list and puts what the core's devices still offer into a second list.
 * The device's edits work the other way, asking the GetSelected methods which row is chosen;
 * m_addingSource, set on mouse down, tells them which candidate list is meant.
 */
#include "devices/ivra/IvraControlPanel.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/FamilyIds.h"
#include "core/system/Core.h"
#include "core/system/FamilyClipboard.h"
#include "core/system/MainWindowInterface.h"
#include "devices/ivra/IvraClipboardContents.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/IvraPageListControl.h"
#include "devices/remotes/IvraTimedPresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/UserListControl.h"
#include "devices/shared/SharedImageSet.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kLogo = 4076;
constexpr int kWarning = 4093;
constexpr int kAddFace = 4104;
constexpr int kRemoveFace = 4105;
// Orientation 1, 0 and 2: the normal and the selected face.
constexpr int kOrientationFaces[3][2] = {{4127, 4128}, {4125, 4126}, {4129, 4130}};
// Entry i belongs to row i of kOrientationFaces. BuildControls pairs the two tables by index, so
// they must be reordered together.
constexpr int kOrientationParameters[3] = {58, 59, 60};
constexpr uint32_t kNameFlags = 0x440000;
constexpr uint32_t kGainBoxFlags = 0x441401;
constexpr uint32_t kTimeoutFlags = 0x441000;
constexpr uint32_t kFieldFlags = 0x460000;
constexpr uint32_t kCheckFlags = 0x440000;
constexpr uint32_t kSettingCheckFlags = 0x40001;
constexpr int kLabelSize = 10;
constexpr int kComboTextSize = 9;
constexpr float kCheckLabelSize = 11.0f;
// A pane record or timed preset travels in one message of this size.
constexpr uint32_t kRecordLimit = 1400;
// AddState stops without a message once a pane holds this many states.
constexpr std::size_t kMaxStates = 4;
constexpr const char* kPanelPrefix = "Vell Audio Ivra - ";

// Bit v stands for m_views[v]. SetView finds the same list as view - kPanesView, so these bits
// must keep the order of the view constants.
constexpr unsigned kPanes = 1u << 0;
constexpr unsigned kTimed = 1u << 1;
constexpr unsigned kSettings = 1u << 2;
constexpr unsigned kEveryView = kPanes | kTimed | kSettings;
// A control made with this value joins no group, so ShowGroup never touches it. Its visibility is
// set by name elsewhere, or stays as created.
constexpr int kAlways = CIvraControlPanel::kNoGroup;

// The number is the value given to the combo box item, not its row: Moldova is the second row but
// carries 3. New regions therefore need an explicit value and can be placed anywhere in the list.
constexpr std::pair<const char*, int> kRegions[] = {
    {"UK & Europe", 1},   {"Moldova", 3},   {"USA & Canada", 4},          {"Mexico", 5},
    {"Brazil", 6},        {"Paraguay", 7},  {"Iran", 8},                  {"Israel", 9},
    {"Jordan", 10},       {"Lebanon", 11},  {"Palestine", 12},            {"Syria", 13},
    {"Australia", 14},    {"Australia - Lord Howe", 15}, {"New Zealand - Auckland", 16},
    {"New Zealand - Chatham", 17},
};

// Sizes in this file are written in unscaled units and pass through here when a control is made.
// Text sizes are handed over as they are.
int S(int n)
{
    return ScaleForDpi(n);
}

// Compares just these two fields, so an output entry and a source entry for the same channel of
// the same device count as a match even if their other fields differ.
bool SameMacAndChannel(const CRemoteItemEntry& a, const CRemoteItemEntry& b)
{
    return a.mac == b.mac && a.channel == b.channel;
}

// Returns a copy, so the result stays valid when a refill clears the list afterwards. The range
// test also covers an empty list: selection 0 against size 0 gives nullopt.
template <class Entry, class List>
std::optional<Entry> SelectedEntry(const List& list)
{
    const auto& entries = list.GetEntries();
    if (list.GetSelection() >= entries.size())
        return std::nullopt;
    return entries[list.GetSelection()];
}

} // namespace

CSharedImageSet& CIvraControlPanel::SharedImages()
{
    // One set is built on the first call and serves all panels. A picture used by
    // MakePictureButton must be listed here, including both faces of each row in
    // kOrientationFaces.
    static CSharedImageSet images({kLogo, kWarning, kAddFace, kRemoveFace, 4125, 4126, 4127, 4128, 4129, 4130});
    return images;
}

CIvraControlPanel::CIvraControlPanel(CIvraDevice& device, CCore* core)
    : CWallPanelControlPanel(device, core), m_device(device)
{
    m_captionFont.Set("Oxygen", CColour(0xFFFFFFFFu), 8.0f);
    m_contentSize.SetSize(S(kContentWidth), S(kContentHeight));
    m_visibleSize = m_contentSize;
    m_preferredSize = m_contentSize;
    // BuildControls reads picture widths, heights and images from the set, so it is acquired
    // first. The destructor's Release is the counterpart of this call.
    SharedImages().Acquire();
    BuildControls();
    // The strip follows the device from the start: no upgrade without a newer file.
    UpdateLockButton();
}

CIvraControlPanel::~CIvraControlPanel()
{
    SharedImages().Release();
}

CParameterAddress CIvraControlPanel::Address(int parameter, int index) const
{
    // Only the parameter and the index vary between this panel's own controls. The index tells
    // repeated controls apart, as with the IP button rows.
    return CParameterAddress(m_device.GetId(), -1, 0, parameter, index, 0);
}

// Creates a control and files the same pointer in the list of each view whose bit is set, then in
// its group. kEveryView (binary 111) reaches all three view lists, while kSettings (binary 100)
// reaches just m_views[2]. The lists keep creation order, and GetVisiblePaneGroup relies on each
// group having a first member.
template <class T, class... Args>
T* CIvraControlPanel::Make(unsigned views, int group, Args&&... args)
{
    T* control = AddControl<T>(kAllList, std::forward<Args>(args)...);
    for (int v = 0; v < 3; ++v)
        if (views & (1u << v))
            m_views[v].push_back(control);
    // The group number is used directly as an index, so the "no group" value has to be filtered
    // out first.
    if (group != kAlways)
        m_groups[group].push_back(control);
    // The list test also accepts derived classes, while the combo and check box tests want the
    // exact type. These are defaults applied at creation; callers can change them afterwards, as
    // is done for the region and increment boxes.
    if constexpr (std::is_base_of_v<CScrollableListControl, T>)
        control->SetSelectionColour(static_cast<int32_t>(kHighlightColour));
    if constexpr (std::is_same_v<T, CComboBoxControl>)
        control->SetTextSize(kComboTextSize);
    if constexpr (std::is_same_v<T, CCheckBoxControl>)
        control->SetTextSize(kCheckLabelSize);
    return control;
}

// Takes width and height unscaled and applies S itself, so callers must not scale them too. The
// button starts at 0, 0 and has no pictures, just a caption.
CButtonControl* CIvraControlPanel::MakeButton(unsigned views, int group, int parameter, const char* caption,
                                              int textSize, int width, int height, int index)
{
    const CParameterAddress address = Address(parameter, index);
    auto* button = Make<CButtonControl>(views, group, 0, 0, S(width), S(height), &address, nullptr, nullptr,
                                        kPrimaryColour, 0u);
    button->SetText(caption);
    button->SetTextSize(textSize);
    return button;
}

CButtonControl* CIvraControlPanel::MakePictureButton(unsigned views, int group, int parameter, int off, int on)
{
    const CParameterAddress address = Address(parameter);
    CSharedImageSet& images = SharedImages();
    // The size comes from the off picture alone and is not run through S. The two pictures of a
    // pair should therefore have the same dimensions.
    return Make<CButtonControl>(views, group, 0, 0, S(images.Width(off)), S(images.Height(off)), &address,
                                images.Get(off), images.Get(on), kPrimaryColour, 0u);
}

void CIvraControlPanel::BuildControls()
{
    const auto box = [this](unsigned views, int group, int parameter, int minimum, int maximum, uint32_t flags,
                            int width, int height, int index = 0) {
        const CParameterAddress address = Address(parameter, index);
        return Make<CTextControl>(views, group, &address, minimum, maximum, 0, flags, 0, 0, S(width), S(height));
    };
    const auto check = [this](unsigned views, int group, int parameter, const char* label, uint32_t flags, int width,
                              int index = 0) {
        const CParameterAddress address = Address(parameter, index);
        return Make<CCheckBoxControl>(views, group, label, &address, flags, 0, 0, S(width), S(15));
    };

    m_c.identify = MakeButton(kEveryView, kAlways, 2, "ID", 9, 50, 20);
    // Built by hand because Address would put -1 in the second place, where the logo needs 0.
    const CParameterAddress logo(m_device.GetId(), 0, 0, 0, 0, 0);
    m_c.logo = Make<CImageControl>(kEveryView, kAlways, 0, 0, S(100), S(56), &logo, SharedImages().Get(kLogo), 0);
    m_c.name = box(kEveryView, kAlways, 0, 0, 0, kNameFlags, 500, 25);
    m_c.name->SetFontSize(14.0f);
    m_c.upgrade = MakeButton(kEveryView, kAlways, 1, "Upgrade Firmware", 8, 120, 20);
    m_c.setTime = MakeButton(kEveryView, kAlways, 71, "Set Device Time", 8, 120, 20);
    m_c.displayData = MakeButton(kEveryView, kAlways, 87, "Set EVE EDF File", 8, 120, 20);
    m_c.rtcCalibration = MakeButton(kEveryView, kAlways, 88, "Set RTC Freq", 8, 120, 20);
    m_c.rtcFrequency = box(kEveryView, kAlways, 89, 3275889, 3277696, kNameFlags, 120, 15);
    m_c.lock = MakeButton(kSettings, kSettingsGroup, 30, "Lock Device", 8, 120, 20);
    m_c.screensaverPicture = MakeButton(kSettings, kSettingsGroup, 27, "Set Screensaver", 8, 120, 20);
    m_c.logoPicture = MakeButton(kSettings, kSettingsGroup, 102, "Set Logo", 8, 120, 20);
    m_c.addUser = MakeButton(kSettings, kSettingsGroup, 51, "+", kLabelSize, 20, 20);
    m_c.deleteUser = MakeButton(kSettings, kSettingsGroup, 52, "-", kLabelSize, 20, 20);
    m_c.addPane = MakeButton(kPanes, kPanesGroup, 57, "+", kLabelSize, 20, 20);
    m_c.deletePane = MakeButton(kPanes, kPanesGroup, 6, "-", kLabelSize, 20, 20);
    // Each tab uses its view constant as the parameter number. A view constant that equals another
    // control's parameter would give both controls the same address.
    m_c.panesTab = MakeButton(kEveryView, kAlways, kPanesView, "Panes", 8, 80, 20);
    m_c.timedTab = MakeButton(kEveryView, kAlways, kTimedPresetsView, "Timed Presets", 8, 80, 20);
    m_c.settingsTab = MakeButton(kEveryView, kAlways, kSettingsView, "Settings", 8, 80, 20);
    const CParameterAddress panes = Address(9);
    m_c.panes = Make<CIvraPageListControl>(kPanes, kPanesGroup, &panes, 0u, 0, 0, S(300), S(280));
    const CParameterAddress users = Address(55);
    m_c.users = Make<CUserListControl>(kSettings, kSettingsGroup, &users, 0u, 0, 0, S(300), S(70));
    for (int i = 0; i < 3; ++i)
        m_c.orientation[static_cast<std::size_t>(i)] = MakePictureButton(
            kSettings, kSettingsGroup, kOrientationParameters[i], kOrientationFaces[i][0], kOrientationFaces[i][1]);
    m_c.screensaverTimeout = box(kSettings, kSettingsGroup, 28, 1, 120, kTimeoutFlags, 50, 15);
    m_c.displayOffTimeout = box(kSettings, kSettingsGroup, 29, 1, 120, kTimeoutFlags, 50, 15);
    // This timeout accepts 0, whereas the two above start at 1.
    m_c.bezelOffTimeout = box(kSettings, kSettingsGroup, 101, 0, 120, kTimeoutFlags, 50, 15);
    m_c.bezelFollows =
        check(kSettings, kSettingsGroup, 72, "Bezel Colour Follows Pane", kSettingCheckFlags, 195);
    m_c.bezelColour = MakeButton(kSettings, kSettingsGroup, 74, "", kLabelSize, 30, 20);
    m_c.daylightSaving = check(kSettings, kSettingsGroup, 99, "Enable Daylight Savings", kSettingCheckFlags, 195);
    const CParameterAddress region = Address(100);
    m_c.region = Make<CComboBoxControl>(kSettings, kSettingsGroup, 0, 0, S(150), S(15), &region, kPrimaryColour, 0);
    for (const auto& [text, value] : kRegions)
        m_c.region->AddItem(text, value);
    // Replaces the kComboTextSize that Make has just applied.
    m_c.region->SetTextSize(8);
    BuildPaneEditors();
    BuildTimedPresets();
}

// Creates the editors of all pane types up front, one group per type. UpdatePanesView later shows
// at most one of these groups, so several types can reuse a parameter such as 70 without two such
// controls being on screen together.
void CIvraControlPanel::BuildPaneEditors()
{
    // The tag is a null pointer that exists just to carry the list class into the lambda; it is
    // never dereferenced. The extra argument goes straight to the list's constructor, and its type
    // differs by class: a flag word for presets and gains, a bool for mutes.
    const auto list = [this](auto* tag, int group, int parameter, auto extra, int height) {
        using T = std::remove_pointer_t<decltype(tag)>;
        const CParameterAddress address = Address(parameter);
        return Make<T>(kPanes, group, &address, extra, 0, 0, S(100), S(height));
    };
    const auto colour = [this](int group) {
        // The group number doubles as the index into paneColour. UpdatePanesView finds the same
        // button as type - 1, so the group constants must follow the order of the pane types.
        m_c.paneColour[static_cast<std::size_t>(group)] = MakeButton(kPanes, group, 70, "", kLabelSize, 30, 20);
    };
    const auto box = [this](int group, int parameter, int minimum, int maximum, uint32_t flags, int width,
                            int index = 0) {
        const CParameterAddress address = Address(parameter, index);
        return Make<CTextControl>(kPanes, group, &address, minimum, maximum, 0, flags, 0, 0, S(width), S(15));
    };
    const auto combo = [this](int group, int parameter, int index,
                              std::initializer_list<std::pair<const char*, int>> items) {
        const CParameterAddress address = Address(parameter, index);
        auto* control = Make<CComboBoxControl>(kPanes, group, 0, 0, S(50), S(15), &address, kPrimaryColour, 0);
        for (const auto& [text, value] : items)
            control->AddItem(text, value);
        return control;
    };
    const auto add = [this](int group, int parameter) {
        return MakePictureButton(kPanes, group, parameter, kAddFace, kAddFace);
    };
    const auto remove = [this](int group, int parameter) {
        return MakePictureButton(kPanes, group, parameter, kRemoveFace, kRemoveFace);
    };
    using Presets = CDevicePresetListControl*;
    using Gains = CDeviceGainListControl*;
    using Mutes = CDeviceMuteListControl*;

    colour(kPresetGroup);
    m_c.panePresets = list(Presets{}, kPresetGroup, 12, 0u, 150);
    m_c.availablePresets = list(Presets{}, kPresetGroup, 13, 0u, 100);
    m_c.addPreset = add(kPresetGroup, 14);
    m_c.removePreset = remove(kPresetGroup, 15);

    m_c.paneGains = list(Gains{}, kGainGroup, 16, CDeviceGainListControl::kReorderable, 100);
    m_c.availableGains = list(Gains{}, kGainGroup, 17, 0u, 100);
    m_c.addGain = add(kGainGroup, 18);
    m_c.removeGain = remove(kGainGroup, 19);
    colour(kGainGroup);
    m_c.minimumGain = box(kGainGroup, 21, -3000, 1500, kGainBoxFlags, 50);
    m_c.maximumGain = box(kGainGroup, 20, -3000, 1500, kGainBoxFlags, 50);
    // The item values are hundredths of a decibel: 0.5dB is stored as 50 and 1.0dB as 100.
    m_c.increment = combo(kGainGroup, 32, 0, {{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}});
    m_c.increment->SetTextSize(8);
    m_c.displayOffset = box(kGainGroup, 31, -3000, 3000, kGainBoxFlags, 50);
    const CParameterAddress percentage = Address(33);
    m_c.percentage = Make<CCheckBoxControl>(kPanes, kGainGroup, "Display As Percentage", &percentage, kCheckFlags, 0,
                                            0, S(200), S(15));
    const CParameterAddress mutes = Address(34);
    m_c.minimumMutes = Make<CCheckBoxControl>(kPanes, kGainGroup, "Minimum Value Mutes", &mutes, kCheckFlags, 0, 0,
                                              S(200), S(15));

    colour(kRoutingGroup);
    m_c.paneMutes = list(Mutes{}, kRoutingGroup, 22, true, 100);
    m_c.availableMutes = list(Mutes{}, kRoutingGroup, 23, false, 100);
    m_c.addMute = add(kRoutingGroup, 24);
    m_c.removeMute = remove(kRoutingGroup, 25);

    colour(kSourceGroup);
    m_c.outputs = list(Gains{}, kSourceGroup, 36, 0u, 100);
    m_c.availableOutputs = list(Gains{}, kSourceGroup, 37, 0u, 100);
    m_c.addOutput = MakeButton(kPanes, kSourceGroup, 38, "<<", kLabelSize, 40, 20);
    m_c.removeOutput = MakeButton(kPanes, kSourceGroup, 39, ">>", kLabelSize, 40, 20);
    const CParameterAddress states = Address(44);
    m_c.states = Make<CSourceSelectListControl>(kPanes, kSourceGroup, &states, 0u, 0, 0, S(150), S(100));
    m_c.addState = MakeButton(kPanes, kSourceGroup, 45, "+", kLabelSize, 40, 20);
    m_c.deleteState = MakeButton(kPanes, kSourceGroup, 46, "-", kLabelSize, 40, 20);
    m_c.stateSources = list(Gains{}, kSourceGroup, 40, 0u, 80);
    m_c.availableSources = list(Gains{}, kSourceGroup, 41, 0u, 100);
    m_c.addSource = add(kSourceGroup, 42);
    m_c.removeSource = remove(kSourceGroup, 43);

    colour(kIpGroup);
    // The rows share their parameter numbers and differ in the address index. The port of row 2,
    // for example, is parameter 67 with index 2.
    for (int i = 0; i < kIpButtons; ++i) {
        SIpButton& b = m_c.ip[static_cast<std::size_t>(i)];
        b.command = box(kIpGroup, 68, 0, 0, kFieldFlags, 100, i);
        const CParameterAddress enabled = Address(64, i);
        b.enabled = Make<CCheckBoxControl>(kPanes, kIpGroup, "Enable", &enabled, kCheckFlags, 0, 0, S(150), S(15));
        b.format = combo(kIpGroup, 65, i, {{"Hex", 0}, {"ASCII", 1}});
        b.protocol = combo(kIpGroup, 73, i, {{"UDP", 0}, {"TCP", 1}});
        b.address = box(kIpGroup, 66, 0, 0, kFieldFlags, 80, i);
        // Port 0 is left out, so the range is that of usable TCP and UDP port numbers.
        b.port = box(kIpGroup, 67, 1, 65535, kFieldFlags, 50, i);
        b.label = box(kIpGroup, 69, 0, 0, kFieldFlags, 50, i);
    }
}

void CIvraControlPanel::BuildTimedPresets()
{
    const CParameterAddress list = Address(82);
    // Kept out of kTimedGroup because the list has to stay visible when the selected preset is
    // disabled and the editing group is hidden.
    m_c.timedPresets = Make<CIvraTimedPresetListControl>(kTimed, kAlways, &list, 0u, 0, 0, S(300), S(200));
    const CParameterAddress recalled = Address(78);
    m_c.timedEntries = Make<CDevicePresetListControl>(kTimed, kTimedGroup, &recalled, 0u, 0, 0, S(100), S(150));
    const CParameterAddress available = Address(79);
    m_c.timedAvailable = Make<CDevicePresetListControl>(kTimed, kTimedGroup, &available, 0u, 0, 0, S(100), S(100));
    m_c.addTimed = MakePictureButton(kTimed, kTimedGroup, 80, kAddFace, kAddFace);
    m_c.removeTimed = MakePictureButton(kTimed, kTimedGroup, 81, kRemoveFace, kRemoveFace);
    const auto field = [this](int parameter, int maximum) {
        const CParameterAddress address = Address(parameter);
        return Make<CTextControl>(kTimed, kTimedGroup, &address, 0, maximum, 0, kFieldFlags, 0, 0, S(25), S(15));
    };
    // Together the two fields cover 0:00 to 23:59.
    m_c.hour = field(90, 23);
    m_c.minute = field(91, 59);
    for (int d = 0; d < kDays; ++d) {
        // Here each day has its own parameter with index 0, unlike the IP rows. The run starts at
        // 92, and 99 already belongs to daylight saving, so there is room for seven days (92 to
        // 98).
        const CParameterAddress day = Address(92 + d);
        m_c.days[static_cast<std::size_t>(d)] =
            Make<CCheckBoxControl>(kTimed, kTimedGroup, "", &day, 0u, 0, 0, S(15), S(15));
    }
}

std::string CIvraControlPanel::GetPanelName()
{
    // The prefix is added for one model code; a device with another code shows its plain name.
    if (m_device.GetModelCode() == ModelCode::Ivra)
        return kPanelPrefix + m_device.GetName();
    return m_device.GetName();
}

void CIvraControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    // The choice is recorded before the base class sees the press, so that an add carried out from
    // there already reads the right candidate list. A press on another control leaves the flag as
    // it was.
    if (code == MouseLeftDown) {
        // The add buttons of outputs and sources both ask for "the selected
        // candidate": which list that is follows the button pressed.
        const CBaseControl* pressed = ControlAt(*m_drawn, point + m_scroll);
        if (pressed == m_c.addOutput || pressed == m_c.addSource)
            m_addingSource = pressed == m_c.addSource;
    }
    CWallPanelControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown || !GetCore() || !GetCore()->GetMainWindow())
        return;
    std::vector<CMainWindowInterface::SMenuItem> items{{kCopyItem, "Copy Device"}};
    CFamilyClipboard* slot = GetCore()->GetClipboard(kIvraClipboardSlot);
    // Casting a null pointer gives null, so an empty slot and contents of another type end the
    // same way: the menu has no paste item.
    const auto* clipboard = slot ? dynamic_cast<const CIvraClipboardContents*>(slot->contents.get()) : nullptr;
    if (clipboard && clipboard->valid)
        items.emplace_back(kPasteItem, "Paste Device");
    const uint32_t chosen = GetCore()->GetMainWindow()->TrackPopupMenu(items);
    // Other results, such as that of a dismissed menu, are dropped before the unsigned
    // subtraction, which would wrap for values below 35000. The device receives the offset from
    // 35000 as its command number.
    if (chosen == kCopyItem || chosen == kPasteItem)
        m_device.OnChannelMenuCommand(static_cast<int>(chosen - 35000), 0);
}

// --- The views ---------------------------------------------------------------------

void CIvraControlPanel::UpdateLockButton()
{
    m_c.lock->SetText(m_device.IsLocked() ? "Unlock Device" : "Lock Device");
    m_c.upgrade->SetVisible(m_device.IsFirmwareUpdateAvailable());
    const bool service = m_device.GetServiceMode() != 0;
    // Outside service mode both conditions must hold: a device with a large clock offset that is
    // not connected does not show the button. In service mode it is shown regardless.
    m_c.setTime->SetVisible((m_device.IsClockOffsetLarge() && m_device.IsConnected()) || service);
    m_c.displayData->SetVisible(service);
    m_c.rtcCalibration->SetVisible(service);
    m_c.rtcFrequency->SetVisible(service);
    m_c.bezelColour->SetColour(m_device.Info().GetBezelColour());
    SetView(m_view);
}

// Passing the current view again is allowed and refreshes it. A number outside the three views
// returns early and leaves the layout and m_drawn as they were.
void CIvraControlPanel::SetView(int view)
{
    m_view = view;
    if (view < kPanesView || view > kSettingsView)
        return;
    Relayout();
    // All three updates run on each switch, because the ones called with false are what hides the
    // view being left.
    UpdatePanesView(view == kPanesView);
    UpdateTimedPresetsView(view == kTimedPresetsView);
    UpdateSettingsView(view == kSettingsView);
    m_drawn = &m_views[view - kPanesView];
}

void CIvraControlPanel::Relayout()
{
    // Repeats the layout for the size the panel already has, by sending OnSize a rectangle that
    // starts at 0, 0.
    const CSizeValue size = GetVisibleSize();
    OnSize(CRectangle(0, 0, size.width, size.height));
}

void CIvraControlPanel::ShowGroup(int group, bool show)
{
    for (CBaseControl* control : m_groups[group])
        control->SetVisible(show);
}

CIvraItemData* CIvraControlPanel::SelectedPane() const
{
    // The device checks the position, the slot and the slot's pane.
    return m_device.GetSelectedPane();
}

// Takes the first control of a group as a sign for the whole group, which holds because ShowGroup
// switches the members together. Hiding that first control on its own would make the group look
// hidden, and a group without controls would break front().
int CIvraControlPanel::GetVisiblePaneGroup() const
{
    for (int g = 0; g < kPaneTypes; ++g)
        if (m_groups[g].front()->IsVisible())
            return g;
    return kNoGroup;
}

// Shows the editor that fits the selected pane's type. Types count from 1 and groups from 0, so a
// pane of type 2 shows group 1. The lists are refilled even when show is false, which keeps them
// current while another view is open.
void CIvraControlPanel::UpdatePanesView(bool show)
{
    ShowGroup(kPanesGroup, show);
    const CIvraItemData* pane = SelectedPane();
    const int type = pane ? pane->GetType() : 0;
    // Type 0 stands for "no pane", so getting past this test also proves that pane is not null, as
    // the colour update at the end requires.
    if (type < 1 || type > kPaneTypes) {
        for (int g = 0; g < kPaneTypes; ++g)
            ShowGroup(g, false);
        return;
    }
    switch (type) {
    case 1: RefillPresetLists(); break;
    case 2: RefillGainLists(); break;
    case 3: RefillMuteLists(); break;
    case 4: RefillSourceSelectLists(); break;
    default: break;
    }
    for (int g = 0; g < kPaneTypes; ++g)
        ShowGroup(g, show && g == type - 1);
    m_c.paneColour[static_cast<std::size_t>(type - 1)]->SetColour(pane->colour.GetARGB());
}

bool CIvraControlPanel::IsSelectedTimedPresetEnabled() const
{
    const int index = m_device.GetSelectedTimedPreset();
    if (index < 0 || index >= static_cast<int>(kIvraTimedPresets))
        return false;
    // Bit 0 of the first schedule byte marks the preset as enabled. The index is range-checked
    // above because it is used directly on the preset array.
    return (m_device.TimedPresets()[static_cast<std::size_t>(index)].schedule[0] & 1) != 0;
}

void CIvraControlPanel::UpdateTimedPresetsView(bool show)
{
    m_c.timedPresets->SetVisible(show);
    // The editing controls need both the view and an enabled preset. With a disabled one selected,
    // the preset list stands alone and the refill is skipped.
    const bool editing = show && IsSelectedTimedPresetEnabled();
    ShowGroup(kTimedGroup, editing);
    if (editing)
        RefillTimedPresetLists();
}

void CIvraControlPanel::UpdateSettingsView(bool show)
{
    ShowGroup(kSettingsGroup, show);
    // The number of users is read live from the device through GetListUserCount and may have
    // dropped while the list was hidden, so its scroll position is corrected on showing.
    if (show)
        m_c.users->ClampScroll();
}

void CIvraControlPanel::BeginPaneRename()
{
    m_c.panes->BeginRename();
}

// Refills the lists without changing what is visible, unlike the Update methods. Outside the timed
// preset view the pane type decides, and with no pane selected nothing happens.
void CIvraControlPanel::RefillLists()
{
    if (m_view == kTimedPresetsView) {
        RefillTimedPresetLists();
        return;
    }
    const CIvraItemData* pane = SelectedPane();
    switch (pane ? pane->GetType() : 0) {
    case 1: RefillPresetLists(); break;
    case 2: RefillGainLists(); break;
    case 3: RefillMuteLists(); break;
    case 4: RefillSourceSelectLists(); break;
    default: break;
    }
}

// --- The selections the device's edits read ------------------------------------------

std::optional<CRemotePresetEntry> CIvraControlPanel::GetSelectedAvailablePreset()
{
    const CDevicePresetListControl& list = m_view == kTimedPresetsView ? *m_c.timedAvailable : *m_c.availablePresets;
    return SelectedEntry<CRemotePresetEntry>(list);
}

std::optional<CRemoteItemEntry> CIvraControlPanel::GetSelectedAvailableItem()
{
    const CIvraItemData* pane = SelectedPane();
    switch (pane ? pane->GetType() : 0) {
    case 2: return SelectedEntry<CRemoteItemEntry>(*m_c.availableGains);
    case 3: return SelectedEntry<CRemoteItemEntry>(*m_c.availableMutes);
    // This pane type has two candidate lists, so the add button pressed last, as noted in
    // OnMouseEvent, settles which one is read.
    case 4: return SelectedEntry<CRemoteItemEntry>(m_addingSource ? *m_c.availableSources : *m_c.availableOutputs);
    default: return std::nullopt;
    }
}

// Gives the row chosen in the list of entries being edited, or -1 if there is none. For source
// select panes that means the sources of the current state; a selected output is handled by
// RemoveSelectedOutput instead.
int CIvraControlPanel::GetSelectedChangedEntry()
{
    const auto row = [](const CScrollableListControl& list, std::size_t count) {
        // An empty list also gives -1, since selection 0 is not below a count of 0.
        return list.GetSelection() < count ? static_cast<int>(list.GetSelection()) : -1;
    };
    if (m_view == kTimedPresetsView)
        return row(*m_c.timedEntries, m_c.timedEntries->GetEntries().size());
    const CIvraItemData* pane = SelectedPane();
    switch (pane ? pane->GetType() : 0) {
    case 1: return row(*m_c.panePresets, m_c.panePresets->GetEntries().size());
    case 2: return row(*m_c.paneGains, m_c.paneGains->GetEntries().size());
    case 3: return row(*m_c.paneMutes, m_c.paneMutes->GetEntries().size());
    case 4: return row(*m_c.stateSources, m_c.stateSources->GetEntries().size());
    default: return -1;
    }
}

// --- The refills -------------------------------------------------------------------

namespace {

// What one refill reads: the own entries, the own and the available list, the
// devices' offer and the contains test.
template <class List, class Entry>
struct SRefill {
    // May be null when there is no matching pane or preset. The own list then stays empty and
    // nothing is held back from the available list.
    const std::vector<Entry>* entries;
    List& own;
    List& available;
    // Must append to the vector and not clear it, because Refill passes the same one to each
    // device in turn.
    void (*offer)(CDevice&, std::vector<Entry>&);
    bool (*holds)(const List&, const Entry&);
};

// Rebuilds a pair of lists so that no offered entry the own list already holds appears as
// available. The own list is filled first because the holds test looks at it: with A as own entry
// and A and B on offer, just B becomes available. Without a core there are no offers, and the
// available list stays empty.
template <class List, class Entry>
void Refill(CCore* core, const SRefill<List, Entry>& r)
{
    r.own.ClearEntries();
    r.available.ClearEntries();
    if (r.entries)
        for (const Entry& entry : *r.entries)
            r.own.AppendEntry(entry);
    std::vector<Entry> offered;
    if (core)
        for (const auto& device : core->GetDevices())
            r.offer(*device, offered);
    for (const Entry& entry : offered)
        if (!r.holds(r.own, entry))
            r.available.AppendEntry(entry);
    r.own.ClampScroll();
    r.available.ClampScroll();
}

void OfferPresets(CDevice& device, std::vector<CRemotePresetEntry>& out)
{
    device.GetPresetItems(out);
}
void OfferGains(CDevice& device, std::vector<CRemoteItemEntry>& out)
{
    // The second argument selects the kind of item: 0 here, while RefillSourceSelectLists asks for
    // 1 for outputs and 2 for sources.
    device.GetGainItems(out, 0);
}
void OfferMutes(CDevice& device, std::vector<CRemoteItemEntry>& out)
{
    device.GetMuteItems(out);
}
bool HoldsPresetOfDevice(const CDevicePresetListControl& list, const CRemotePresetEntry& entry)
{
    // Tests the device and not the single preset. Once a device has an entry in the own list, its
    // other presets are no longer offered either.
    return list.ContainsDevice(entry.mac, entry.deviceId);
}
bool HoldsEntry(const CDeviceGainListControl& list, const CRemoteItemEntry& entry)
{
    return list.ContainsEntry(entry);
}

} // namespace

void CIvraControlPanel::RefillPresetLists()
{
    // The cast gives null both for a missing pane and for a pane of another type, so either case
    // simply empties the own list.
    const auto* pane = dynamic_cast<const CIvraPresetRecallItemData*>(SelectedPane());
    Refill<CDevicePresetListControl, CRemotePresetEntry>(
        GetCore(), {pane ? &pane->entries : nullptr, *m_c.panePresets, *m_c.availablePresets, &OfferPresets,
                    &HoldsPresetOfDevice});
    m_c.panes->ClampScroll();
}

void CIvraControlPanel::RefillGainLists()
{
    const auto* pane = dynamic_cast<const CIvraGainChangeItemData*>(SelectedPane());
    Refill<CDeviceGainListControl, CRemoteItemEntry>(
        GetCore(),
        {pane ? &pane->entries : nullptr, *m_c.paneGains, *m_c.availableGains, &OfferGains, &HoldsEntry});
    m_c.panes->ClampScroll();
}

void CIvraControlPanel::RefillMuteLists()
{
    const auto* pane = dynamic_cast<const CIvraRoutingChangeItemData*>(SelectedPane());
    // The mute lists are passed as gain lists, their base class, which lets HoldsEntry serve both
    // kinds.
    Refill<CDeviceGainListControl, CRemoteItemEntry>(
        GetCore(), {pane ? &pane->entries : nullptr, *m_c.paneMutes, *m_c.availableMutes, &OfferMutes, &HoldsEntry});
    m_c.panes->ClampScroll();
}

void CIvraControlPanel::RefillTimedPresetLists()
{
    const int index = m_device.GetSelectedTimedPreset();
    const bool valid = index >= 0 && index < static_cast<int>(kIvraTimedPresets);
    const auto* entries = valid ? &m_device.TimedPresets()[static_cast<std::size_t>(index)].entries : nullptr;
    Refill<CDevicePresetListControl, CRemotePresetEntry>(
        GetCore(), {entries, *m_c.timedEntries, *m_c.timedAvailable, &OfferPresets, &HoldsPresetOfDevice});
}

// Does by hand what Refill does for one pair, because the lists here depend on each other: the
// selected state decides which sources are shown, and the pane's outputs limit which sources are
// offered. Outputs and states must therefore be filled before the sources.
void CIvraControlPanel::RefillSourceSelectLists()
{
    m_c.outputs->ClearEntries();
    m_c.availableOutputs->ClearEntries();
    m_c.states->ClearGroups();
    m_c.stateSources->ClearEntries();
    m_c.availableSources->ClearEntries();
    const auto* pane = dynamic_cast<const CIvraSourceSelectItemData*>(SelectedPane());
    if (pane) {
        for (const CRemoteItemEntry& output : pane->outputs)
            m_c.outputs->AppendEntry(output);
        for (const CSourceSelectGroup& state : pane->states)
            m_c.states->AppendGroup(state);
    }
    // States are appended in the pane's order, so the selected row is used below as an index into
    // pane->states. A selection left over from a longer list goes back to 0 first; with no states
    // at all, hasStates prevents the access.
    if (m_c.states->GetSelection() >= static_cast<uint32_t>(m_c.states->GetItemCount()))
        m_c.states->SetSelection(0);
    const bool hasStates = pane && !pane->states.empty();
    if (hasStates)
        for (const CRemoteItemEntry& source : pane->states[m_c.states->GetSelection()].entries)
            m_c.stateSources->AppendEntry(source);

    std::vector<CRemoteItemEntry> outputTargets;
    std::vector<CRemoteItemEntry> sourceTargets;
    if (GetCore())
        for (const auto& device : GetCore()->GetDevices()) {
            device->GetGainItems(outputTargets, 1);
            device->GetGainItems(sourceTargets, 2);
        }
    for (const CRemoteItemEntry& target : outputTargets)
        if (!m_c.outputs->ContainsEntry(target))
            m_c.availableOutputs->AppendEntry(target);
    // A source is offered if the state does not hold it yet and it shares MAC and channel with one
    // of the pane's outputs. With a single output on channel 1, the same device's source on
    // channel 2 is left out. Without a state there is nothing to add to, so the list stays empty.
    if (hasStates)
        for (const CRemoteItemEntry& target : sourceTargets)
            if (!m_c.stateSources->ContainsEntry(target) &&
                std::ranges::any_of(pane->outputs, [&target](const CRemoteItemEntry& output) {
                    return SameMacAndChannel(target, output);
                }))
                m_c.availableSources->AppendEntry(target);
    // The element type is spelled out because the pointers have different classes, and a plain
    // braced list could not deduce their common base.
    for (CScrollableListControl* list : std::initializer_list<CScrollableListControl*>{
             m_c.outputs, m_c.availableOutputs, m_c.states, m_c.stateSources, m_c.availableSources, m_c.panes})
        list->ClampScroll();
}

void CIvraControlPanel::RemoveSelectedOutput()
{
    auto* pane = dynamic_cast<CIvraSourceSelectItemData*>(SelectedPane());
    if (!pane)
        return;
    const uint32_t selected = m_c.outputs->GetSelection();
    // The row is checked against the pane's own outputs as well, since that vector is the one
    // being indexed and erased from.
    if (!m_c.outputs->GetEntries().empty() && selected < pane->outputs.size()) {
        const CRemoteItemEntry output = pane->outputs[selected];
        // Sources that belong to the output leave each state before the output itself goes. This
        // keeps the rule that a state's sources match one of the pane's outputs, which
        // RefillSourceSelectLists applies when offering them.
        for (CSourceSelectGroup& state : pane->states)
            std::erase_if(state.entries,
                          [&output](const CRemoteItemEntry& source) { return SameMacAndChannel(source, output); });
        pane->outputs.erase(pane->outputs.begin() + selected);
    }
    RefillSourceSelectLists();
}

void CIvraControlPanel::AddState()
{
    auto* pane = dynamic_cast<CIvraSourceSelectItemData*>(SelectedPane());
    if (!pane)
        return;
    if (CIvraDevice::GetSourceSelectPayloadSize(*pane) > kRecordLimit) {
        CCore::ShowMessageBox("Page contains too many active sources, cannot add pages state", false);
        return;
    }
    if (pane->states.size() >= kMaxStates)
        return;
    CSourceSelectGroup state;
    // The number is the current count plus one, so a pane with two states gets "State 3". The new
    // state starts without sources, and the refill below brings it into the list.
    state.name = "State " + std::to_string(pane->states.size() + 1);
    pane->states.push_back(state);
    RefillSourceSelectLists();
}

// --- The user list's source ----------------------------------------------------------

int CIvraControlPanel::GetListUserCount()
{
    return static_cast<int>(m_device.GetUserCount());
}

const CRemoteUser* CIvraControlPanel::GetListUser(int row)
{
    // A negative row is answered with null here, because the cast would turn -1 into a very large
    // unsigned index.
    return row >= 0 ? m_device.GetUser(static_cast<uint32_t>(row)) : nullptr;
}
