/*
 * Lays out and paints the strip from two tables: one gives each button its command code, pictures
 * and tooltip, the other the order and gaps of the left row. The constructor creates the buttons
 * at the origin with the scaled size of their pictures, and OnSize then gives them their places,
 * so hit tests and drawing mean something only after a layout. The speaker picture is no control:
 * DrawBackground paints it, at a place worked out from the global mute button. Button codes travel
 * in the parameter field of an address on device -2.
 */
#include "shell/ToolbarView.h"

#include <map>

#include "controls/ButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "platform/Graphics.h"

namespace {

constexpr uint32_t kButtonColour = 0x80000080u;
constexpr uint32_t kMutedBackground = 0xFF800000u;
constexpr uint32_t kBackground = 0xFF101010u;
constexpr int kSpeakerPicture = 4108;
constexpr float kSpeakerAlpha = 0.5f;

// The off picture alone sets the button's size. Equal picture numbers share one loaded image, and
// an empty tooltip means none is set.
struct SButtonEntry {
    int32_t code;
    int offPicture;
    int onPicture;
    const char* tooltip;
};

// By EButton.
constexpr SButtonEntry kButtons[CToolbarView::kButtonCount] = {
    {1, 4057, 4056, ""},
    {30, 4098, 4098, "Application Preferences"},
    {3, 4063, 4063, "Open File"},
    {2, 4064, 4064, "Save File"},
    {4, 4065, 4065, "Add Device"},
    {5, 4066, 4066, "Delete Device"},
    {21, 4084, 4084, "Add Rack"},
    {22, 4085, 4085, "Delete Rack"},
    {6, 4070, 4069, ""},
    {7, 4067, 4067, "Undo"},
    {8, 4068, 4068, "Redo"},
    {9, 4079, 4079, "Show System Monitor"},
    {10, 4080, 4087, "Show Link Manager"},
    {29, 4086, 4092, "Show System Snapshot Manager"},
    {36, 4124, 4124, "Show Remote File Config Panel"},
};

// The row from the left, each after the one before plus its gap (px at 96
// DPI); the first starts at the gap.
struct SRowEntry {
    CToolbarView::EButton button;
    int gap;
};
// The online and global mute buttons are missing here because OnSize places them by the strip's
// width. This order is the one on screen and differs from EButton, where open comes before save.
constexpr SRowEntry kRow[] = {
    {CToolbarView::kPreferences, 20},        {CToolbarView::kSaveFile, 4},
    {CToolbarView::kOpenFile, 4},            {CToolbarView::kUndo, 20},
    {CToolbarView::kRedo, 4},                {CToolbarView::kAddDevice, 20},
    {CToolbarView::kDeleteDevice, 4},        {CToolbarView::kAddRack, 20},
    {CToolbarView::kDeleteRack, 4},          {CToolbarView::kShowSystemMonitor, 40},
    {CToolbarView::kShowLinkManager, 4},     {CToolbarView::kShowSnapshotManager, 4},
    {CToolbarView::kShowRemoteFilePanel, 4},
};

// Kept between the row and the online button, between that and the mute button, and between the
// mute button and the speaker.
constexpr int kMinimumGap = 20;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

CToolbarView::CToolbarView(CCore* core) : CBaseControlPanel(core)
{
    // Each picture number is loaded once. The tables name 19 different numbers and the speaker
    // adds one, which fills the 20 places of m_pictures.
    std::map<int, CImageResource*> loaded;
    size_t next = 0;
    const auto picture = [&](int id) {
        CImageResource*& image = loaded[id];
        if (!image) {
            // One more distinct picture makes at() throw until the array in the header grows.
            m_pictures.at(next) = std::make_unique<CImageResource>(id);
            image = m_pictures[next++].get();
        }
        return image;
    };
    for (int i = 0; i < kButtonCount; ++i) {
        const SButtonEntry& entry = kButtons[i];
        const CImageResource* off = picture(entry.offPicture);
        const CImageResource* on = picture(entry.onPicture);
        const CParameterAddress address(-2, 0, 0, entry.code, 0, 0);
        // A picture that did not load leaves its button without a size.
        const int w = off->GetBitmap() ? S(off->GetWidth()) : 0;
        const int h = off->GetBitmap() ? S(off->GetHeight()) : 0;
        m_buttons[static_cast<size_t>(i)] = AddControl<CButtonControl>(kAllList | kDrawnList, 0, 0, w, h, &address, off,
                                                                       on, kButtonColour, CButtonControl::kNoUndo);
        if (*entry.tooltip)
            m_buttons[static_cast<size_t>(i)]->SetToolTip(entry.tooltip);
    }
    m_speaker = picture(kSpeakerPicture);
}

// The base deletes the buttons after the pictures; a button draws nothing
// as it goes.
CToolbarView::~CToolbarView() = default;

// Needs the button sizes from the constructor. At 96 DPI, with buttons 30 wide, the row starts
// 20..50, 54..84, 88..118, and undo follows at 138.
void CToolbarView::OnSize(const CRectangle& client)
{
    ShowGlobalMuteButton(m_core->GetPreferences().showGlobalMute != 0);
    const int middle = client.Height() / 2;
    const auto place = [&](CButtonControl* button, int x) {
        const CRectangle r = button->GetBoundingRect();
        const int w = r.Width();
        const int h = r.Height();
        button->SetRect(x, middle - h / 2, x + w, middle + h / 2);
        // The right edge, from which the next button's gap is counted.
        return x + w;
    };
    int x = 0;
    for (const SRowEntry& entry : kRow)
        x = place(m_buttons[entry.button], x + S(entry.gap));
    // Hidden after it got its place, so its width and gap still count in x and hold the online
    // button off.
    m_buttons[kShowRemoteFilePanel]->SetVisible(false);

    CButtonControl* online = m_buttons[kOnline];
    const int onlineWidth = online->GetBoundingRect().Width();
    // Centred unless the row is in the way: in a strip of 800 a button of 60 wants 370, but a row
    // ending at 360 pushes it to 380.
    int onlineX = client.Width() / 2 - onlineWidth / 2;
    if (onlineX < x + S(kMinimumGap))
        onlineX = x + S(kMinimumGap);
    const int onlineRight = place(online, onlineX);

    CButtonControl* mute = m_buttons[kGlobalMute];
    // Leaves two button widths free at the right end for the speaker: in a strip of 1000 a button
    // of 40 spans 880 to 920. In a narrow strip the gap after the online button wins.
    int muteX = client.Width() - 3 * mute->GetBoundingRect().Width();
    if (muteX < onlineRight + S(kMinimumGap))
        muteX = onlineRight + S(kMinimumGap);
    place(mute, muteX);
    CBaseControlPanel::OnSize(client);
}

void CToolbarView::ShowGlobalMuteButton(bool show)
{
    m_buttons[kGlobalMute]->SetVisible(show);
}

bool CToolbarView::IsDragArea(const CPointValue& point)
{
    // A hidden button keeps its rectangle but does not block dragging.
    for (CButtonControl* button : m_buttons)
        if (button->IsVisible() && button->GetBoundingRect().PtInRect(point))
            return false;
    return true;
}

CRectangle CToolbarView::GetSpeakerRect() const
{
    // The height is a divisor below.
    if (!m_speaker->GetBitmap() || m_speaker->GetHeight() <= 0)
        return {};
    const CRectangle mute = m_buttons[kGlobalMute]->GetBoundingRect();
    const int height = mute.Height();
    // Keeps the picture's proportions at the mute button's height: 48 by 32 beside a button 24
    // high gives 48 * 24 / 32 = 36. Multiplying first avoids losing the ratio to integer division.
    const int width = m_speaker->GetWidth() * height / m_speaker->GetHeight();
    const int left = mute.right + S(kMinimumGap);
    return CRectangle(left, mute.top, left + width, mute.top + height);
}

void CToolbarView::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || !m_graphics->IsValid())
        return;
    const SmoothingMode mode = m_graphics->GetSmoothingMode();
    // The fill gets hard edges, so that a partial repaint does not blend its border into the
    // pixels beside it. The former mode is put back for whatever is drawn next.
    m_graphics->SetSmoothingMode(SmoothingMode::None);
    m_graphics->FillRectangle(CBrush(m_core->GetGlobalMute() ? kMutedBackground : kBackground), ToRectF(clip));
    m_graphics->SetSmoothingMode(mode);
    // Also while the mute button is hidden.
    const CRectangle speaker = GetSpeakerRect();
    // Comes after the fill: the half-transparent picture would grow denser if blended over an
    // earlier copy of itself.
    if (!speaker.IsEmpty() && speaker.Intersects(clip))
        m_graphics->DrawImage(*m_speaker->GetBitmap(), ToRectF(speaker),
                              CRectF(0.0f, 0.0f, static_cast<float>(m_speaker->GetWidth()),
                                     static_cast<float>(m_speaker->GetHeight())),
                              kSpeakerAlpha);
}

void RegisterToolbarView(CFamilyRegistry& registry)
{
    registry.RegisterSystemPanel(ESystemPanel::Toolbar, [](CCore& core) { return std::make_unique<CToolbarView>(&core); });
}
