// The panel's layout and the painting between its controls.
#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/ZepaPageListControl.h"
#include "devices/remotes/WallPanelLayout.h"
#include "devices/shared/SharedImageSet.h"
#include "devices/zepa/ZepaControlPanel.h"
#include "devices/zepa/ZepaDevice.h"

namespace {

using namespace WallPanelLayout;

// Picture numbers looked up in SharedImages().
constexpr int kLogo = 4076;
constexpr int kWarning = 4093;

// Layout distances are written in unscaled pixels and pass through here once. What Rect returns is
// already in scaled pixels and must not be scaled again.
int S(int n)
{
    return ScaleForDpi(n);
}

// The add button ends 5 px left of the centre, the remove button starts 5 px
// right of it, both 5 px below the list; the available list runs from 5 px
// below them to the bottom.
void PlacePair(CBaseControl* list, CBaseControl* add, CBaseControl* remove, CBaseControl* available, int x0,
               int x1, int bottom)
{
    // The list must already have its place, because its bottom edge sets the row of the buttons.
    // Unscaled, with x0 = 300 and x1 = 834 the centre is 567: an add button 80 px wide starts at
    // 482 and the remove button at 572.
    const int xc = (x0 + x1) / 2;
    const int top = Rect(list).bottom + S(5);
    Place(add, xc - S(5) - Rect(add).Width(), top);
    Place(remove, xc + S(5), top);
    // Only the add button's bottom counts here, so it has to be placed first. With bottom = 700
    // the list ends at 694, which leaves the same 6 px margin as at the right edge.
    available->SetRect(x0, Rect(add).bottom + S(5), x1, bottom - S(6));
}

// A strip 14 px high and as wide as the anchor, ending on its top edge, for a caption: an anchor
// at top 150 gives 136 to 150.
CRectangle BandAbove(const CRectangle& anchor)
{
    return CRectangle(anchor.left, anchor.top - S(14), anchor.right, anchor.top);
}

} // namespace

// Positions are chained: most controls are placed from the rectangles of controls placed earlier
// in this function, so moving a line up can make it read a rectangle from the previous size.
void CZepaControlPanel::OnSize(const CRectangle& client)
{
    const int R = client.right;
    const int B = client.bottom;
    CSharedImageSet& images = SharedImages();
    const int logoWidth = images.Width(kLogo);
    // Fits the logo to a width of 100 px and keeps its proportions: a 200 x 50 picture becomes 25
    // px high. Multiplying first keeps the integer division from cutting the ratio to 0, and a
    // picture without a width gives height 0 instead of a division by zero.
    const int logoHeight = logoWidth > 0 ? S(100) * images.Height(kLogo) / logoWidth : 0;
    m_c.logo->SetRect(S(6), S(6), S(106), S(6) + logoHeight);
    Place(m_c.identify, R - S(6) - Rect(m_c.identify).Width(), S(6));
    // The name takes what is left between the logo and the identify button, so both need their
    // places first.
    m_c.name->SetRect(Rect(m_c.logo).right + S(5), S(6), Rect(m_c.identify).left - S(5),
                      S(6) + Rect(m_c.name).Height());
    // Picture, upgrade and lock share this left edge. The picture button sits on the logo's bottom
    // line and the other two stack below it.
    const int buttonLeft = R - S(6) - Rect(m_c.picture).Width();
    Place(m_c.picture, buttonLeft, Rect(m_c.logo).bottom - Rect(m_c.picture).Height());
    Place(m_c.upgrade, buttonLeft, Rect(m_c.picture).bottom + S(5));
    m_c.upgrade->SetVisible(m_device.IsFirmwareUpdateAvailable());
    // Placed from the upgrade button's rectangle even while that button is hidden, so the lock
    // button does not move when an update appears.
    Place(m_c.lock, buttonLeft, Rect(m_c.upgrade).bottom + S(5));
    Place(m_c.pages, S(11), S(110));
    const CRectangle pages = Rect(m_c.pages);
    // The 70 px to the left of the button are for the "Pages" caption, which is painted above the
    // list.
    Place(m_c.addPage, pages.left + S(70), pages.top - S(5) - Rect(m_c.addPage).Height());
    Place(m_c.deletePage, Rect(m_c.addPage).right + S(5), Rect(m_c.addPage).top);
    Place(m_c.screensaver, pages.left, pages.bottom + S(5));
    Place(m_c.displayOff, pages.left, Rect(m_c.screensaver).bottom + S(5));
    // The editors start at the right edge of the page list, so the list must be in place by now.
    LayOutGroups(R, B);
    UpdateView();
    CWallPanelControlPanel::OnSize(client);
}

// All four editor groups are laid out over the same area, whether visible or not. Heights below
// the first list follow from the controls above, and the last list of a group takes the rest down
// to the bottom.
void CZepaControlPanel::LayOutGroups(int right, int bottom)
{
    const int x0 = Rect(m_c.pages).right + S(5);
    const int x1 = right - S(6);

    Span(m_c.pagePresets, x0, S(130), x1);
    PlacePair(m_c.pagePresets, m_c.addPreset, m_c.removePreset, m_c.availablePresets, x0, x1, bottom);

    // The gaps in this row hold the captions that PaintCaptions draws left of each box: 60 px of
    // text in a gap of 70, and 85 px in the gap of 90 before the display offset. Change both
    // places together.
    Place(m_c.minimumGain, x0 + S(70), S(140));
    Place(m_c.maximumGain, Rect(m_c.minimumGain).right + S(70), S(140));
    Place(m_c.increment, Rect(m_c.maximumGain).right + S(70), S(140));
    Place(m_c.displayOffset, Rect(m_c.increment).right + S(90), S(140));
    Place(m_c.percentage, x0 + S(15), Rect(m_c.minimumGain).bottom + S(10));
    Place(m_c.minimumMutes, x0 + S(15), Rect(m_c.percentage).bottom + S(10));
    Span(m_c.pageGains, x0, Rect(m_c.minimumMutes).bottom + S(25), x1);
    PlacePair(m_c.pageGains, m_c.addGain, m_c.removeGain, m_c.availableGains, x0, x1, bottom);

    // Starts at 150 and not at 130 as the presets do, because two lines of text stand above it:
    // the heading from 110 to 135 and the caption band from 136 to 150.
    Span(m_c.pageMutes, x0, S(150), x1);
    PlacePair(m_c.pageMutes, m_c.addMute, m_c.removeMute, m_c.availableMutes, x0, x1, bottom);

    // Two equal columns with 50 px between them for the buttons. Unscaled, x0 = 300 and x1 = 834
    // give half = 242: outputs from 300 to 542, available outputs from 592 to 834, and the 40 px
    // add button from 547 to 587.
    const int half = (x1 - x0 - S(50)) / 2;
    Span(m_c.outputs, x0, S(150), x0 + half);
    Span(m_c.availableOutputs, x1 - half, S(150), x1);
    const CRectangle outputs = Rect(m_c.outputs);
    m_c.addOutput->SetRect(outputs.right + S(5), outputs.top + S(25), outputs.right + S(45), outputs.top + S(45));
    Place(m_c.removeOutput, outputs.right + S(5), Rect(m_c.addOutput).bottom + S(10));
    const int statesTop = outputs.bottom + S(30);
    // As high as the outputs list, so a change of that height moves everything below it too.
    m_c.states->SetRect(x0, statesTop, x0 + S(150), statesTop + outputs.Height());
    const CRectangle states = Rect(m_c.states);
    m_c.addState->SetRect(states.right + S(5), states.top + S(25), states.right + S(45), states.top + S(45));
    Place(m_c.removeState, states.right + S(5), Rect(m_c.addState).bottom + S(10));
    Span(m_c.stateSources, x0, states.bottom + S(20), x1);
    PlacePair(m_c.stateSources, m_c.addSource, m_c.removeSource, m_c.availableSources, x0, x1, bottom);
}

// The order is the stacking order: the ground goes first, since it would cover anything painted
// before it.
void CZepaControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!GetGraphics())
        return;
    PaintGround(clip);
    PaintNameBox(Rect(m_c.name), SharedImages().Get(kWarning), clip);
    PaintCaptions(clip);
    // These boxes are part of the background and not of the controls, so a hidden field has to be
    // skipped here or its box would show inside another group's editor.
    for (CBaseControl* box : std::initializer_list<CBaseControl*>{m_c.screensaver, m_c.displayOff, m_c.minimumGain,
                                                                  m_c.maximumGain, m_c.displayOffset})
        if (box->IsVisible())
            PaintValueBox(Rect(box), clip);
    PaintInformation(Rect(m_c.pages).left, Rect(m_c.displayOff).bottom + S(10), clip);
}

void CZepaControlPanel::PaintCaptions(const CRectangle& clip)
{
    const auto caption = [this, &clip](CBaseControl* anchor, const CRectangle& box, unsigned size, const char* text,
                                       unsigned alignment) {
        // A caption lives and dies with its anchor control, which is how the texts of hidden
        // groups stay away although each of them is listed below.
        if (anchor->IsVisible() && box.Intersects(clip))
            Caption(box, size, text, alignment);
    };
    constexpr unsigned kLeft = kTextAlignLeft;
    constexpr unsigned kLeftTop = kTextAlignLeft | kTextAlignTop;
    // Takes only the left edge from the anchor; the height is fixed, so the headings of all groups
    // stand on one line.
    const auto heading = [](const CRectangle& anchor, int width) {
        return CRectangle(anchor.left, S(110), anchor.left + S(width), S(135));
    };
    const auto beside = [](const CRectangle& box) {
        return CRectangle(box.right, box.top, box.right + S(300), box.bottom);
    };
    // The box runs from the offset to the control's own right edge and shares its top and bottom,
    // which lines the text up with the value.
    const auto before = [](const CRectangle& box, int offset) {
        return CRectangle(box.left - S(offset), box.top, box.right, box.bottom);
    };

    const CRectangle pages = Rect(m_c.pages);
    caption(m_c.pages, CRectangle(pages.left, pages.top - S(30), pages.left + S(150), pages.top), 14, "Pages", kLeft);
    caption(m_c.screensaver, beside(Rect(m_c.screensaver)), 11, "Screensaver Timeout (seconds)", kLeft);
    caption(m_c.displayOff, beside(Rect(m_c.displayOff)), 11, "Display Off Timeout (seconds)", kLeft);

    caption(m_c.pagePresets, heading(Rect(m_c.pagePresets), 150), 14, "Recall Presets", kLeftTop);
    // This list starts 5 px below the buttons, so its 14 px band reaches 9 px up into their row.
    // The text is at the left edge while the buttons stand around the centre.
    caption(m_c.availablePresets, BandAbove(Rect(m_c.availablePresets)), 11, "Presets Available", kLeft);

    caption(m_c.pageGains, heading(Rect(m_c.pageGains), 150), 14, "Gain Change", kLeftTop);
    caption(m_c.pageGains, BandAbove(Rect(m_c.pageGains)), 11, "Gains Changed", kLeft);
    caption(m_c.availableGains, BandAbove(Rect(m_c.availableGains)), 11, "Gains Available", kLeft);
    // The gain group's value captions follow its available list.
    caption(m_c.availableGains, before(Rect(m_c.minimumGain), 60), 10, "Min Gain", kLeft);
    caption(m_c.availableGains, before(Rect(m_c.maximumGain), 60), 10, "Max Gain", kLeft);
    caption(m_c.availableGains, before(Rect(m_c.increment), 65), 10, "Increment", kLeft);
    caption(m_c.availableGains, before(Rect(m_c.displayOffset), 85), 10, "Display Offset", kLeft);

    const CRectangle mutes = Rect(m_c.pageMutes);
    caption(m_c.pageMutes, heading(mutes, 250), 14, "Routing Change & Mutes", kLeftTop);
    caption(m_c.pageMutes, BandAbove(mutes), 11, "Mutes Changed", kLeft);
    // Shares the band with "Mutes Changed": right-aligned, this text ends at the list's right
    // edge, and the extra 150 px only give it more room to the left.
    CRectangle muteState = BandAbove(mutes);
    muteState.left -= S(150);
    caption(m_c.pageMutes, muteState, 11, "Mute State", kTextAlignRight);
    caption(m_c.availableMutes, BandAbove(Rect(m_c.availableMutes)), 11, "Mutes Available", kLeft);

    caption(m_c.outputs, heading(Rect(m_c.outputs), 150), 11, "Source Select", kLeft);
    caption(m_c.outputs, BandAbove(Rect(m_c.outputs)), 11, "Outputs", kLeft);
    caption(m_c.availableOutputs, BandAbove(Rect(m_c.availableOutputs)), 11, "Outputs Available", kLeft);
    caption(m_c.states, BandAbove(Rect(m_c.states)), 11, "Source Select States", kLeft);
    caption(m_c.stateSources, BandAbove(Rect(m_c.stateSources)), 11, "Sources Enabled", kLeft);
    caption(m_c.availableSources, BandAbove(Rect(m_c.availableSources)), 11, "Sources Available", kLeft);
}
