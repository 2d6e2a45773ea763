/*
 * Builds, lays out, fills and captions the controls that edit the core's remote file. The
 * constructor creates each control at the origin with its size and command code, OnSize places
 * them, and Refresh decides which groups show. Refresh hands over to RefreshPresetRecallLists when
 * the selected page item is a preset recall, and OnSize ends by refreshing too. The panel keeps no
 * copy of the file: users, pages and items are looked up in the core each time, while the two
 * preset lists are refilled from it. The button pictures come from one image set shared by the
 * panels, acquired and released with each panel.
 */
#include "devices/remotes/RemoteFileConfigPanel.h"

#include <memory>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/RemoteBasicPageListControl.h"
#include "devices/remotes/RemotePageListControl.h"
#include "devices/remotes/UserListControl.h"
#include "devices/shared/SharedImageSet.h"
#include "shell/SystemPanelBackground.h"

namespace {

constexpr int kAddPresetImage = 4104;
constexpr int kRemovePresetImage = 4105;
constexpr uint32_t kStoreColour = 0xFF929191u;
// The colour does not fit a signed 32-bit value, so the cast keeps its bits and gives -13948117;
// converting back to unsigned restores 0xFF2B2B2B.
constexpr int32_t kListSelection = static_cast<int32_t>(0xFF2B2B2Bu);
const CColour kWhite(255, 255, 255, 255);

CSharedImageSet& Images()
{
    // Created on the first call and then shared, so each panel must pair one Acquire with one
    // Release.
    static CSharedImageSet images({kAddPresetImage, kRemovePresetImage});
    return images;
}

CParameterAddress Command(int32_t code)
{
    // The code goes into the parameter field; channel, object, index and sub stay 0, and every
    // command shares the device id -2.
    return CParameterAddress(-2, 0, 0, code, 0, 0);
}

int S(int n)
{
    return ScaleForDpi(n);
}

// Keeps the control's size.
void MoveTo(CBaseControl& control, int left, int top)
{
    const CRectangle r = control.GetBoundingRect();
    control.SetRect(left, top, left + r.Width(), top + r.Height());
}

// Null when there is no selected page, when it is not a basic page, or when its selected item is
// absent or of another kind. Callers use that null as the test for showing the preset controls.
CRemotePresetRecallItemData* SelectedPresetRecall(CCore& core)
{
    auto* page = dynamic_cast<CRemoteFileBasicPage*>(core.GetRemoteFile().GetPage(core.GetSelectedRemotePage()));
    return page ? dynamic_cast<CRemotePresetRecallItemData*>(page->GetItem(core.GetSelectedPageItem())) : nullptr;
}

} // namespace

CRemoteFileConfigPanel::CRemoteFileConfigPanel(CCore* core) : CBaseControlPanel(core)
{
    // Comes before the picture buttons below, which take both their images and their sizes from
    // the set.
    Images().Acquire();
    m_font.Set(8.0f, kWhite);
    constexpr uint32_t lists = kAllList | kDrawnList;
    // Width and height are given unscaled and pass through S here, picture sizes included, so
    // callers must not scale them first. The same image is handed over for both picture arguments.
    const auto button = [this](int32_t code, int width, int height, const CImageResource* image, uint32_t colour,
                               uint32_t flags, const char* text, int32_t textSize) {
        const CParameterAddress address = Command(code);
        auto* b = AddControl<CButtonControl>(lists, 0, 0, S(width), S(height), &address, image, image, colour, flags);
        b->SetText(text);
        b->SetTextSize(textSize);
        return b;
    };
    // The list class is deduced from the member pointer passed in, so a field and the control made
    // for it cannot disagree in type. The pointer is set before the colour call that uses it.
    const auto list = [this]<class T>(T*& made, int32_t code, int width, int height) {
        const CParameterAddress address = Command(code);
        made = AddControl<T>(lists, &address, 0u, 0, 0, S(width), S(height));
        made->SetSelectionColour(kListSelection);
    };
    m_buttons[kStore] = button(37, 100, 30, nullptr, kStoreColour, CButtonControl::kNoUndo, "Store Remote File", 9);
    const CParameterAddress target = Command(38);
    m_targets = AddControl<CComboBoxControl>(lists, 0, 0, S(120), S(15), &target, 0xFF2B2B2Bu, 0);
    list(m_users, 39, 300, 100);
    m_buttons[kAddUser] = button(40, 20, 20, nullptr, 0, 0, "+", 10);
    m_buttons[kDeleteUser] = button(41, 20, 20, nullptr, 0, 0, "-", 10);
    list(m_pages, 48, 300, 100);
    m_buttons[kAddPage] = button(49, 20, 20, nullptr, 0, 0, "+", 10);
    m_buttons[kDeletePage] = button(50, 20, 20, nullptr, 0, 0, "-", 10);
    list(m_items, 51, 300, 100);
    m_buttons[kAddItem] = button(52, 20, 20, nullptr, 0, 0, "+", 10);
    m_buttons[kDeleteItem] = button(53, 20, 20, nullptr, 0, 0, "-", 10);
    list(m_recalled, 61, 150, 150);
    list(m_available, 62, 150, 350);
    const CImageResource* add = Images().Get(kAddPresetImage);
    const CImageResource* remove = Images().Get(kRemovePresetImage);
    m_buttons[kAddPreset] = button(63, Images().Width(kAddPresetImage), Images().Height(kAddPresetImage), add, 0, 0,
                                   "", 10);
    m_buttons[kRemovePreset] = button(64, Images().Width(kRemovePresetImage), Images().Height(kRemovePresetImage),
                                      remove, 0, 0, "", 10);
    // Both groups start hidden, because no page has been examined yet; the first Refresh with a
    // core shows what applies.
    ShowButtonControls(false);
    ShowPresetControls(false);
}

// The loop runs over a copy of the control list, so that removing controls does not disturb the
// iteration.
CRemoteFileConfigPanel::~CRemoteFileConfigPanel()
{
    // The buttons hold the images: they go first.
    for (CBaseControl* control : std::vector<CBaseControl*>(GetControlList()))
        RemoveControl(control);
    Images().Release();
}

void CRemoteFileConfigPanel::ShowButtonControls(bool show)
{
    m_items->SetVisible(show);
    m_buttons[kAddItem]->SetVisible(show);
    m_buttons[kDeleteItem]->SetVisible(show);
}

void CRemoteFileConfigPanel::ShowPresetControls(bool show)
{
    m_recalled->SetVisible(show);
    m_available->SetVisible(show);
    m_buttons[kAddPreset]->SetVisible(show);
    m_buttons[kRemovePreset]->SetVisible(show);
}

// The order of the moves matters, since most positions are taken from rectangles set a few lines
// earlier. With a scale of 1, a client 1000 wide and the controls at their built sizes, the store
// button starts at 1000 - 50 - 100 = 850 and the target combo at 850 - 50 - 120 = 680. The users
// list spans 100 to 200 vertically, so pages start at 250 and items at 400.
void CRemoteFileConfigPanel::OnSize(const CRectangle& client)
{
    const int w = client.Width();
    const int h = client.Height();
    const int g = S(50);
    const CRectangle store = m_buttons[kStore]->GetBoundingRect();
    MoveTo(*m_buttons[kStore], w - g - store.Width(), g);
    MoveTo(*m_targets, m_buttons[kStore]->GetBoundingRect().left - g - m_targets->GetBoundingRect().Width(), g);
    MoveTo(*m_users, g, g + S(50));
    MoveTo(*m_pages, g, m_users->GetBoundingRect().bottom + S(50));
    MoveTo(*m_items, g, m_pages->GetBoundingRect().bottom + S(50));
    // The minus button reads the plus button's new rectangle, so plus moves first. For a list at
    // (50, 100) with 20-pixel buttons, plus lands at (120, 65) and minus at (145, 65).
    const auto plusMinus = [](CBaseControl& list, CButtonControl& plus, CButtonControl& minus) {
        const CRectangle l = list.GetBoundingRect();
        MoveTo(plus, l.left + S(70), l.top - S(15) - plus.GetBoundingRect().Height());
        MoveTo(minus, plus.GetBoundingRect().right + S(5), plus.GetBoundingRect().top);
    };
    plusMinus(*m_users, *m_buttons[kAddUser], *m_buttons[kDeleteUser]);
    plusMinus(*m_pages, *m_buttons[kAddPage], *m_buttons[kDeletePage]);
    plusMinus(*m_items, *m_buttons[kAddItem], *m_buttons[kDeleteItem]);

    const int left = m_users->GetBoundingRect().right + S(20);
    // This list keeps its height but stretches in width with the client; the available list below
    // stretches both ways. With a client width of 1000 and the users list ending at 350, it runs
    // from 370 to 945, and the two buttons sit either side of 657.
    const CRectangle recalled(left, g + S(40), w - S(55), g + S(40) + m_recalled->GetBoundingRect().Height());
    m_recalled->SetRect(recalled.left, recalled.top, recalled.right, recalled.bottom);
    const int centre = (recalled.left + recalled.right) / 2;
    CButtonControl& add = *m_buttons[kAddPreset];
    CButtonControl& remove = *m_buttons[kRemovePreset];
    MoveTo(add, centre - S(5) - add.GetBoundingRect().Width(), recalled.bottom + S(5));
    MoveTo(remove, centre + S(5), recalled.bottom + S(5));
    // The taller of the two buttons decides where the available list starts, so neither picture
    // can overlap it.
    const int below = std::max(add.GetBoundingRect().bottom, remove.GetBoundingRect().bottom) + S(5);
    m_available->SetRect(left, below, w - S(55), h - S(55));
    // Runs after the lists have their new rectangles, so the scroll clamping it may reach works
    // with the new sizes.
    Refresh();
    CBaseControlPanel::OnSize(client);
}

void CRemoteFileConfigPanel::Refresh()
{
    CCore* core = GetCore();
    if (!core)
        return;
    std::vector<CDevice*> targets;
    core->GetRemoteFileTargets(targets);
    // Cleared first, because Refresh runs repeatedly and would otherwise add every target again.
    // The device id travels with the name as the item's value.
    m_targets->ClearItems();
    for (CDevice* device : targets)
        m_targets->AddItem(device->GetName(), device->GetId());

    const CRemoteFileBasePage* page = core->GetRemoteFile().GetPage(core->GetSelectedRemotePage());
    const bool basic = page && page->GetPageType() == CRemoteFileBasicPage::kPageType;
    ShowButtonControls(basic);
    // The second group depends on the first: preset controls show only on a basic page whose
    // selected item is a preset recall. When it is not, the refill below is skipped and the hidden
    // lists keep their former entries.
    const bool recall = basic && SelectedPresetRecall(*core);
    ShowPresetControls(recall);
    if (recall)
        RefreshPresetRecallLists();
}

void CRemoteFileConfigPanel::RefreshPresetRecallLists()
{
    CCore* core = GetCore();
    // Both lists are emptied before the item is checked, so a direct call with no preset recall
    // selected leaves them empty and not showing another button's presets.
    m_recalled->ClearEntries();
    m_available->ClearEntries();
    CRemotePresetRecallItemData* item = core ? SelectedPresetRecall(*core) : nullptr;
    if (!item)
        return;
    for (const CRemotePresetEntry& entry : item->GetEntries())
        m_recalled->AppendEntry(entry);
    // Every device adds its presets to this one vector, which is then filtered in the order the
    // devices are held.
    std::vector<CRemotePresetEntry> offered;
    for (const auto& device : core->GetDevices())
        device->GetPresetItems(offered);
    // The test is by device and not by preset, and needs the recalled list to be filled already.
    // If a device offers three presets and one of them is recalled, none of the three is offered.
    for (const CRemotePresetEntry& entry : offered)
        if (!m_recalled->ContainsDevice(entry.mac, entry.deviceId))
            m_available->AppendEntry(entry);
    // Refilling may have shortened the lists, so a scroll position from before could lie past the
    // new end.
    m_recalled->ClampScroll();
    m_available->ClampScroll();
    m_pages->ClampScroll();
}

int CRemoteFileConfigPanel::GetSelectedItemRow()
{
    // Answered from the core's current item, with -1 when that names no row.
    return m_items->GetModelSelection();
}

int CRemoteFileConfigPanel::GetItemPresetCount()
{
    return m_recalled->GetItemCount();
}

int CRemoteFileConfigPanel::GetItemPresetRow()
{
    // This is the list's own selection, unlike the item row above, and it is not compared with the
    // count here. A caller must use GetItemPresetCount to recognise an empty list.
    return static_cast<int>(m_recalled->GetSelection());
}

int CRemoteFileConfigPanel::GetAvailablePresetCount()
{
    return m_available->GetItemCount();
}

CRemotePresetEntry CRemoteFileConfigPanel::GetSelectedAvailablePreset()
{
    return m_available->GetSelectedEntry();
}

int CRemoteFileConfigPanel::GetListUserCount()
{
    // The users list asks for its rows through this and GetListUser, so without a core it has zero
    // rows and a null user.
    return GetCore() ? GetCore()->GetRemoteFile().GetUserCount() : 0;
}

const CRemoteUser* CRemoteFileConfigPanel::GetListUser(int row)
{
    return GetCore() ? GetCore()->GetRemoteFile().GetUser(row) : nullptr;
}

void CRemoteFileConfigPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics)
        return;
    CGraphics& graphics = *m_graphics;
    FillSystemPanelBackground(graphics, clip, m_contentSize.width, m_contentSize.height);
    DrawTextInRect(graphics, CRectangle(S(50), S(20), S(250), S(40)), m_font.GetFaceName(), 14,
                   "Remote File Configuration", kTextAlignLeft | kTextAlignTop, kWhite);
    // Captions outside the area being repainted are skipped, while the panel heading above is
    // drawn on each call.
    const auto caption = [&](const CRectangle& r, unsigned size, const char* text) {
        if (r.Intersects(clip))
            DrawTextInRect(graphics, r, m_font.GetFaceName(), size, text, kTextAlignLeft | 0x20, kWhite);
    };
    // Titles are placed from the list's current rectangle, so they follow OnSize without positions
    // of their own. For a list whose top is 100 at scale 1, the title takes 60 to 90 and the
    // column headings 90 to 100.
    const auto captionsOver = [&](CBaseControl& list, const char* title) {
        const CRectangle l = list.GetBoundingRect();
        caption(CRectangle(l.left, l.top - S(40), l.left + S(150), l.top - S(10)), 14, title);
    };
    if (m_users->IsVisible()) {
        captionsOver(*m_users, "Users");
        const CRectangle l = m_users->GetBoundingRect();
        const int middle = (l.left + l.right) / 2;
        caption(CRectangle(l.left, l.top - S(10), middle, l.top), 9, "Username");
        caption(CRectangle(middle, l.top - S(10), l.right, l.top), 9, "PIN");
    }
    if (m_pages->IsVisible())
        captionsOver(*m_pages, "Pages");
}

void RegisterRemoteFilePanel(CFamilyRegistry& registry)
{
    // The registry receives a factory, so a panel is built only when the factory is called, and
    // its caller owns the result.
    registry.RegisterSystemPanel(ESystemPanel::RemoteFileConfig,
                                 [](CCore& core) { return std::make_unique<CRemoteFileConfigPanel>(&core); });
}
