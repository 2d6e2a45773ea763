// The panel's layout and the painting between its controls.
#include <cstdio>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/ivra/IvraControlPanel.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/IvraPageListControl.h"
#include "devices/remotes/IvraTimedPresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/UserListControl.h"
#include "devices/remotes/WallPanelLayout.h"
#include "devices/shared/SharedImageSet.h"
#include "platform/Graphics.h"

namespace {

using namespace WallPanelLayout;

// Resource numbers looked up in SharedImages(): the layout needs the logo's pixel size for its
// proportions, and the painting hands the warning picture to the name box and the notice.
constexpr int kLogo = 4076;
constexpr int kWarning = 4093;
constexpr uint32_t kNoticeYellow = 0xFFFFFF00;
constexpr unsigned kLeft = kTextAlignLeft;
constexpr unsigned kRight = kTextAlignRight;
constexpr unsigned kCentre = kTextAlignCentre;

// Distances in this file are written unscaled and converted here, while control rectangles are
// already in scaled pixels. A bare number added to a Rect() edge would leave gaps that shrink
// against the controls at higher DPI.
int S(int n)
{
    return ScaleForDpi(n);
}

// The band has the anchor's full width and ends exactly at its top edge, so a caption drawn in it
// follows the list wherever the layout moves it. Unscaled, a list top of 200 and a height of 14
// give a band from 186 to 200.
CRectangle BandAbove(const CRectangle& anchor, int height)
{
    return CRectangle(anchor.left, anchor.top - S(height), anchor.right, anchor.top);
}

// The pair 5 below the list, about the column's middle; the list below them
// from 5 under the pair to the bottom.
void PlacePair(CBaseControl* list, CBaseControl* add, CBaseControl* remove, CBaseControl* below, int left,
               int middle, int right, int bottom)
{
    const int top = Rect(list).bottom + S(5);
    // Each button is 60 wide with a gap of 10 astride the middle: for a middle of 534, unscaled,
    // add covers 469 to 529 and remove 539 to 599. Heights come from the buttons' present
    // rectangles, so those need a height before this runs.
    add->SetRect(middle - S(65), top, middle - S(5), top + Rect(add).Height());
    remove->SetRect(middle + S(5), top, middle + S(65), top + Rect(remove).Height());
    // The lower list takes up whatever height is left, which makes it the part that grows and
    // shrinks with the window. It reads the add button's new rectangle and so has to be set after
    // it.
    below->SetRect(left, Rect(add).bottom + S(5), right, bottom - S(11));
}

// The two buttons beside a list: one ending 5 above its middle, one from 5
// below it.
void PlaceBeside(CBaseControl* list, CBaseControl* upper, CBaseControl* lower)
{
    const CRectangle r = Rect(list);
    // For a list from 100 to 200 the middle is 150, so unscaled a 20-high upper button covers 125
    // to 145 and the lower one starts at 155.
    const int middle = r.top + r.Height() / 2;
    Place(upper, r.right + S(5), middle - S(5) - Rect(upper).Height());
    Place(lower, r.right + S(5), middle + S(5));
}

} // namespace

// Scales the width first and multiplies before dividing, so the integer division rounds only once.
// A 200 by 80 picture gives 100 * 80 / 200 = 40 unscaled, and 150 * 80 / 200 = 60 at 150 percent.
// The width test also keeps a zero out of the divisor.
int CIvraControlPanel::LogoHeight(int imageWidth, int imageHeight)
{
    // Without the picture the logo has no height.
    return imageWidth > 0 ? S(100) * imageHeight / imageWidth : 0;
}

// The order matters because each step reads rectangles the one before has set: the left column
// hangs from the logo and the panes tab, and the editors start 20 to the right of the panes list.
// Placing the editors first would use the list's position from the previous size.
void CIvraControlPanel::OnSize(const CRectangle& client)
{
    LayOutStrip(client.right);
    LayOutLeftColumn(client.bottom);
    const int left = Rect(m_c.panes).right + S(20);
    const int right = client.right - S(11);
    LayOutPaneEditors(left, right, client.bottom);
    LayOutTimedPresets(left, right, client.bottom);
    CWallPanelControlPanel::OnSize(client);
}

void CIvraControlPanel::LayOutStrip(int right)
{
    CSharedImageSet& images = SharedImages();
    m_c.logo->SetRect(S(6), S(6), S(106), S(6) + LogoHeight(images.Width(kLogo), images.Height(kLogo)));
    Place(m_c.identify, right - S(6) - Rect(m_c.identify).Width(), S(6));
    // The name field takes the width left between logo and identify button, so both must have
    // their places by now.
    m_c.name->SetRect(Rect(m_c.logo).right + S(5), S(6), Rect(m_c.identify).left - S(5),
                      S(6) + Rect(m_c.name).Height());
    const CRectangle name = Rect(m_c.name);
    int edge = name.right;
    // Placed from right to left: edge is where the next button has to end. With buttons 80 wide
    // and an edge of 700, the first starts at 620, the edge moves to 610 and the second starts at
    // 530.
    for (CButtonControl* button : {m_c.upgrade, m_c.setTime, m_c.displayData, m_c.rtcCalibration}) {
        // A hidden upgrade button takes no room, so the set-time button moves to the right-hand
        // end. The test covers this button alone; the other three keep their room whether visible
        // or not.
        if (button == m_c.upgrade && !button->IsVisible())
            continue;
        Place(button, edge - Rect(button).Width(), name.bottom + S(5));
        edge = Rect(button).left - S(10);
    }
    const CRectangle rtc = Rect(m_c.rtcCalibration);
    m_c.rtcFrequency->SetRect(rtc.left, rtc.bottom + S(5), rtc.right, rtc.bottom + S(5) + Rect(m_c.rtcFrequency).Height());
    int tab = Rect(m_c.logo).left + S(5);
    for (CButtonControl* button : {m_c.panesTab, m_c.timedTab, m_c.settingsTab}) {
        // The tabs sit at a fixed height rather than under the logo, so a missing or tall logo
        // picture does not shift the column that hangs below them.
        Place(button, tab, S(80));
        tab = Rect(button).right + S(5);
    }
}

void CIvraControlPanel::LayOutLeftColumn(int bottom)
{
    const int left = Rect(m_c.logo).left + S(5);
    // The users, panes and timed presets lists all start at this corner. Their captions are tied
    // to the visibility of their list, so the lists can share the space as long as one is shown at
    // a time.
    const int top = Rect(m_c.panesTab).bottom + S(80);
    Place(m_c.users, left, top);
    const CRectangle users = Rect(m_c.users);
    Place(m_c.addUser, left + S(70), top - S(15) - Rect(m_c.addUser).Height());
    Place(m_c.deleteUser, Rect(m_c.addUser).right + S(5), Rect(m_c.addUser).top);
    // Only the panes list stretches with the window here, ending 240 above the client's bottom;
    // the timed presets list stays 200 high.
    m_c.panes->SetRect(left, top, left + Rect(m_c.panes).Width(), bottom - S(240));
    Place(m_c.addPane, left + S(70), top - S(5) - Rect(m_c.addPane).Height());
    Place(m_c.deletePane, Rect(m_c.addPane).right + S(5), Rect(m_c.addPane).top);
    m_c.timedPresets->SetRect(left, top, left + Rect(m_c.timedPresets).Width(), top + S(200));

    // From here down the settings form a chain: each control is placed from the rectangle of the
    // one above it, starting at the bottom of the users list. Moving a line ahead of its anchor
    // would use a stale position.
    int x = users.left + S(120);
    for (CButtonControl* button : m_c.orientation) {
        Place(button, x, users.bottom + S(20));
        x = Rect(button).right + S(5);
    }
    int y = Rect(m_c.orientation[0]).bottom + S(10);
    for (CTextControl* timeout : {m_c.screensaverTimeout, m_c.displayOffTimeout, m_c.bezelOffTimeout}) {
        Place(timeout, users.left + S(180), y);
        y = Rect(timeout).bottom + S(5);
    }
    Place(m_c.bezelFollows, left, Rect(m_c.bezelOffTimeout).bottom + S(5));
    Place(m_c.bezelColour, Rect(m_c.bezelOffTimeout).left, Rect(m_c.bezelFollows).bottom + S(5));
    Place(m_c.daylightSaving, left, Rect(m_c.bezelColour).bottom + S(5));
    Place(m_c.region, Rect(m_c.daylightSaving).right + S(20), Rect(m_c.daylightSaving).top);
    // The gap of 100 is not spare: PaintLeftColumn writes the information text into it, starting
    // 10 below the region box.
    Place(m_c.screensaverPicture, left, Rect(m_c.region).bottom + S(100));
    Place(m_c.logoPicture, left, Rect(m_c.screensaverPicture).bottom + S(10));
    Place(m_c.lock, left, Rect(m_c.logoPicture).bottom + S(10));
}

// C and R are the left and right edges of the editor area and M its middle. All pane editors are
// laid out over the same area on each call, visible or not, so they overlap by design and depend
// on ShowGroup for which one is seen.
void CIvraControlPanel::LayOutPaneEditors(int C, int R, int bottom)
{
    const int M = C + (R - C) / 2;
    for (CButtonControl* colour : m_c.paneColour)
        Place(colour, C + S(80), S(120));
    // The colour buttons, one per pane type, share one position, so the first one's bottom serves
    // as the top reference for every editor.
    const int colourBottom = Rect(m_c.paneColour[0]).bottom;
    const auto full = [C, R](CBaseControl* list, int top, int height) {
        list->SetRect(C, top, R, top + S(height));
    };

    full(m_c.panePresets, colourBottom + S(20), 150);
    PlacePair(m_c.panePresets, m_c.addPreset, m_c.removePreset, m_c.availablePresets, C, M, R, bottom);

    // The gain fields run in one row, and the gaps before them hold captions painted by
    // PaintPaneCaptions: 60 before the first two, 65 before the increment and 85 before the
    // offset. A narrower gap would put a caption over the neighbouring field.
    Place(m_c.minimumGain, C + S(60), colourBottom + S(10));
    Place(m_c.maximumGain, Rect(m_c.minimumGain).right + S(65), Rect(m_c.minimumGain).top);
    Place(m_c.increment, Rect(m_c.maximumGain).right + S(65), Rect(m_c.minimumGain).top);
    Place(m_c.displayOffset, Rect(m_c.increment).right + S(90), Rect(m_c.minimumGain).top);
    Place(m_c.percentage, C + S(5), Rect(m_c.minimumGain).bottom + S(10));
    Place(m_c.minimumMutes, C + S(5), Rect(m_c.percentage).bottom + S(10));
    full(m_c.paneGains, Rect(m_c.minimumMutes).bottom + S(40), 100);
    PlacePair(m_c.paneGains, m_c.addGain, m_c.removeGain, m_c.availableGains, C, M, R, bottom);

    full(m_c.paneMutes, colourBottom + S(25), 100);
    PlacePair(m_c.paneMutes, m_c.addMute, m_c.removeMute, m_c.availableMutes, C, M, R, bottom);

    // Two equal columns with 50 between them, where the add and remove buttons stand. For an area
    // 589 wide each column gets 269, and the odd pixel from the division goes to the gap because
    // the right column is measured back from R.
    const int half = ((R - C) - S(50)) / 2;
    const int outputsTop = colourBottom + S(25);
    m_c.outputs->SetRect(C, outputsTop, C + half, outputsTop + S(100));
    m_c.availableOutputs->SetRect(R - half, outputsTop, R, outputsTop + S(100));
    PlaceBeside(m_c.outputs, m_c.addOutput, m_c.removeOutput);
    const int statesTop = Rect(m_c.outputs).bottom + S(30);
    // The states list is narrower but as high as the outputs list, so changing the outputs' height
    // changes both and pushes the source lists down.
    m_c.states->SetRect(C, statesTop, C + S(150), statesTop + Rect(m_c.outputs).Height());
    PlaceBeside(m_c.states, m_c.addState, m_c.deleteState);
    full(m_c.stateSources, Rect(m_c.states).bottom + S(20), 80);
    PlacePair(m_c.stateSources, m_c.addSource, m_c.removeSource, m_c.availableSources, C, M, R, bottom);

    for (int i = 0; i < kIpButtons; ++i) {
        SIpButton& b = m_c.ip[static_cast<std::size_t>(i)];
        // The blocks repeat every 135, so unscaled the third starts 270 below the first. The step
        // is scaled before it is multiplied, which keeps the spacing between blocks identical
        // after rounding.
        Place(b.label, C, colourBottom + S(30) + S(135) * i);
        Place(b.enabled, Rect(b.label).right + S(20), Rect(b.label).top);
        Place(b.format, C + S(45), Rect(b.label).bottom + S(20));
        // As in the gain row, the gaps of 60, 80 and 45 leave room for the right-aligned captions
        // of protocol, address and port.
        Place(b.protocol, Rect(b.format).right + S(60), Rect(b.format).top);
        Place(b.address, Rect(b.protocol).right + S(80), Rect(b.format).top);
        Place(b.port, Rect(b.address).right + S(45), Rect(b.format).top);
        const int top = Rect(b.format).bottom + S(30);
        b.command->SetRect(C, top, R, top + S(15));
    }
}

void CIvraControlPanel::LayOutTimedPresets(int C, int R, int bottom)
{
    // The 70 to the left of the hour field holds the "Schedule :" caption, and the fixed top of 90
    // leaves space above for the HH, MM and weekday captions.
    Place(m_c.hour, C + S(70), S(90));
    Place(m_c.minute, Rect(m_c.hour).right + S(5), S(90));
    int x = Rect(m_c.minute).right + S(25);
    for (CCheckBoxControl* day : m_c.days) {
        Place(day, x, S(90));
        x = Rect(day).right + S(15);
    }
    const int top = Rect(m_c.hour).bottom + S(25);
    m_c.timedEntries->SetRect(C, top, R, top + S(150));
    PlacePair(m_c.timedEntries, m_c.addTimed, m_c.removeTimed, m_c.timedAvailable, C, C + (R - C) / 2, R, bottom);
}

// --- Painting ----------------------------------------------------------------------

void CIvraControlPanel::DrawBackground(const CRectangle& clip)
{
    // The paint helpers use the graphics object without testing it again; PaintUpright
    // dereferences it directly. This check therefore has to stay ahead of them, and the ground has
    // to be painted first or it would cover the captions.
    if (!GetGraphics())
        return;
    PaintGround(clip);
    PaintStrip(clip);
    PaintLeftColumn(clip);
    PaintPaneCaptions(clip);
    PaintTimedPresetCaptions(clip);
}

void CIvraControlPanel::PaintStrip(const CRectangle& clip)
{
    const CImageResource* warning = SharedImages().Get(kWarning);
    const CRectangle name = Rect(m_c.name);
    PaintNameBox(name, warning, clip);
    // The clock notice is held back while a firmware update is available and while the device is
    // not connected.
    if (m_device.IsConnected() && !m_device.IsFirmwareUpdateAvailable() && m_device.IsClockOffsetLarge())
        PaintNotice(name, warning, "Device Clock Needs Setting", clip);
    if (m_device.GetServiceMode() != 0) {
        // The longest int gives 9 characters of text and 11 of number, so with the terminator 21
        // of the 32 bytes are used. The text lines up with the set-time button across and with the
        // frequency field down.
        char text[32];
        std::snprintf(text, sizeof text, "Offset = %d", m_device.GetClockOffset());
        const CRectangle time = Rect(m_c.setTime);
        const CRectangle rtc = Rect(m_c.rtcFrequency);
        Caption(CRectangle(time.left, rtc.top, time.right, rtc.bottom), 10, text, kRight, kNoticeYellow);
    }
}

// Written from bottom to top, starting at bottom and running at most 90
// upwards, centred on the column at centreX.
void CIvraControlPanel::PaintUpright(int centreX, int bottom, const std::string& text, const CRectangle& clip)
{
    const CRectangle column(centreX - S(7), bottom - S(90), centreX + S(7), bottom);
    if (!column.Intersects(clip))
        return;
    CGraphics& g = *GetGraphics();
    m_captionFont.SetSize(8.0f);
    CStringFormat format(StringAlignment::Near, StringAlignment::Center);
    format.noWrap = true;
    // The origin moves to the column's lower left corner and the turn by 270 degrees makes the
    // text's x axis point up the screen and its y axis point right. The box below is therefore 90
    // long and 14 high in turned coordinates, and near alignment starts the text at the bottom.
    g.TranslateTransform(static_cast<float>(column.left), static_cast<float>(bottom));
    g.RotateTransform(270.0f);
    g.DrawString(text, m_captionFont.GetFont(),
                 CRectF(0.0f, 0.0f, static_cast<float>(S(90)), static_cast<float>(S(14))), format,
                 CBrush(0xFFFFFFFFu));
    // Without the reset everything painted afterwards would come out turned and shifted.
    g.ResetTransform();
}

void CIvraControlPanel::PaintLeftColumn(const CRectangle& clip)
{
    // A caption is drawn only while its anchor control is visible, so switching views needs no
    // separate bookkeeping for the text. The clip test skips boxes outside the area being
    // repainted.
    const auto caption = [this, &clip](CBaseControl* anchor, const CRectangle& box, unsigned size,
                                       const char* text, unsigned alignment = kLeft) {
        if (anchor->IsVisible() && box.Intersects(clip))
            Caption(box, size, text, alignment);
    };
    const CRectangle users = Rect(m_c.users);
    caption(m_c.users, CRectangle(users.left, users.top - S(40), users.left + S(150), users.top - S(10)), 14,
            "Users");
    const CRectangle band = BandAbove(users, 10);
    const int middle = band.left + band.Width() / 2;
    caption(m_c.users, CRectangle(band.left, band.top, middle, band.bottom), 9, "Username");
    caption(m_c.users, CRectangle(middle, band.top, band.right, band.bottom), 9, "PIN");

    const CRectangle panes = Rect(m_c.panes);
    // One box serves both headings because the two lists share their left and top edges.
    const CRectangle heading(panes.left, panes.top - S(30), panes.left + S(150), panes.top);
    caption(m_c.panes, heading, 14, "Panes");
    caption(m_c.timedPresets, heading, 14, "Timed Presets");

    if (m_c.panes->IsVisible()) {
        const int count = static_cast<int>(m_device.GetUserCount());
        const int rows = m_c.panes->GetItemCount();
        // Mirrors the list's own geometry, rows of 14 plus 5: at a height of 200, 13 rows need 187
        // and fit, while 14 need 201 and bring the scroll bar, which moves the user columns 15 to
        // the left.
        const bool scrollBar = rows * S(14) + S(5) > panes.Height();
        const int right = panes.right - (scrollBar ? S(15) : 0);
        // Each user has a column 14 wide, the last ending at right. With right at 200 and three
        // users the centres are 165, 179 and 193. The loop reads names from slots 0 to count - 1,
        // so it relies on users filling the slots from 0 without gaps.
        for (int i = 0; i < count; ++i)
            PaintUpright(right - (count - i) * S(14) + S(7), panes.top, m_device.GetUserName(static_cast<uint32_t>(i)),
                         clip);
    }

    const CRectangle orientation = Rect(m_c.orientation[0]);
    caption(m_c.orientation[0],
            CRectangle(panes.left, orientation.top, orientation.left + S(10), orientation.bottom), 11,
            "Screen Orientation");
    const std::pair<CTextControl*, const char*> timeouts[] = {
        {m_c.screensaverTimeout, "Screensaver Timeout (seconds)"},
        {m_c.displayOffTimeout, "Display Off Timeout (seconds)"},
        {m_c.bezelOffTimeout, "Bezel Off Timeout (seconds)"}};
    for (const auto& [timeout, text] : timeouts) {
        const CRectangle r = Rect(timeout);
        caption(timeout, CRectangle(panes.left, r.top, r.left, r.bottom), 11, text);
        if (timeout->IsVisible())
            PaintValueBox(r, clip);
    }
    const CRectangle bezel = Rect(m_c.bezelColour);
    caption(m_c.bezelColour, CRectangle(panes.left, bezel.top, bezel.left - S(5), bezel.bottom), 11, "Bezel Colour");
    if (m_c.bezelColour->IsVisible())
        PaintInformation(panes.left, Rect(m_c.region).bottom + S(10), clip);

    const auto notes = [&](CButtonControl* button, const char* first, const char* second) {
        const CRectangle r = Rect(button);
        // The button's height is split into two text lines, the second moved 3 further down. A
        // button 30 high gives lines at 0 to 15 and 18 to 33, unscaled.
        const int half = r.Height() / 2;
        const CRectangle upper(r.right + S(10), r.top, r.right + S(250), r.top + half);
        caption(button, upper, 8, first);
        caption(button, CRectangle(upper.left, upper.top + half + S(3), upper.right, upper.bottom + half + S(3)), 8,
                second);
    };
    notes(m_c.screensaverPicture, "Shown after Screensaver Timeout", "Max size 320x320px, 8/24/32-bit, PNG format");
    notes(m_c.logoPicture, "Shown on Users Selection Screen", "Max size 180x60px, 8/24/32-bit, PNG format");
}

void CIvraControlPanel::PaintPaneCaptions(const CRectangle& clip)
{
    const auto caption = [this, &clip](CBaseControl* anchor, const CRectangle& box, unsigned size,
                                       const char* text, unsigned alignment = kLeft) {
        if (anchor->IsVisible() && box.Intersects(clip))
            Caption(box, size, text, alignment);
    };
    // Editor titles use a fixed band from 80 to 110, above the colour button at 120, and take only
    // their left edge from the anchor.
    const auto heading = [](CBaseControl* anchor, int width) {
        const CRectangle r = Rect(anchor);
        return CRectangle(r.left, S(80), r.left + S(width), S(110));
    };
    // Gives the box to the left of a field, from "from" away to "gap" away: a field at 300 with 60
    // and 5 gets 240 to 295. The distances must fit the gaps set in LayOutPaneEditors.
    const auto before = [](CBaseControl* field, int from, int gap = 0) {
        const CRectangle r = Rect(field);
        return CRectangle(r.left - S(from), r.top, r.left - S(gap), r.bottom);
    };

    caption(m_c.panePresets, heading(m_c.panePresets, 150), 14, "Recall Presets");
    // These captions all fall on the same spot; the visibility of each button decides which is
    // drawn.
    for (CButtonControl* colour : m_c.paneColour)
        caption(colour, before(colour, 80), 11, "Pane Colour");
    caption(m_c.availablePresets, BandAbove(Rect(m_c.availablePresets), 30), 14, "Presets Available");

    caption(m_c.paneGains, heading(m_c.paneGains, 150), 14, "Gain Change");
    caption(m_c.paneGains, BandAbove(Rect(m_c.paneGains), 14), 11, "Gains Changed");
    caption(m_c.availableGains, BandAbove(Rect(m_c.availableGains), 14), 11, "Gains Available");
    // The field captions are anchored to the available-gains list, not to their own fields, so
    // they appear and vanish with that list.
    caption(m_c.availableGains, before(m_c.minimumGain, 60), 11, "Min Gain");
    caption(m_c.availableGains, before(m_c.maximumGain, 60), 11, "Max Gain");
    caption(m_c.availableGains, before(m_c.increment, 65), 11, "Increment");
    caption(m_c.availableGains, before(m_c.displayOffset, 85), 11, "Display Offset");
    for (CTextControl* field : {m_c.minimumGain, m_c.maximumGain, m_c.displayOffset})
        if (field->IsVisible())
            PaintValueBox(Rect(field), clip);

    const CRectangle mutes = Rect(m_c.paneMutes);
    if (m_c.paneMutes->IsVisible() && heading(m_c.paneMutes, 250).Intersects(clip))
        Caption(heading(m_c.paneMutes, 250), 14, "Routing Change & Mutes", kLeft | kTextAlignTop);
    caption(m_c.paneMutes, BandAbove(mutes, 14), 11, "Mutes Changed");
    // Shares the strip above the list with "Mutes Changed": that caption starts at the left edge
    // and this one is aligned to the right edge.
    caption(m_c.paneMutes, CRectangle(mutes.left - S(150), mutes.top - S(14), mutes.right, mutes.top), 11,
            "Mute State", kRight);
    caption(m_c.availableMutes, BandAbove(Rect(m_c.availableMutes), 14), 11, "Mutes Available");

    caption(m_c.outputs, heading(m_c.outputs, 150), 14, "Source Select");
    const std::pair<CBaseControl*, const char*> sourceLists[] = {
        {m_c.outputs, "Outputs"},
        {m_c.availableOutputs, "Outputs Available"},
        {m_c.states, "Source Select States"},
        {m_c.stateSources, "Sources Enabled"},
        {m_c.availableSources, "Sources Available"}};
    for (const auto& [list, text] : sourceLists)
        caption(list, BandAbove(Rect(list), 14), 11, text);

    caption(m_c.ip[0].label, heading(m_c.ip[0].label, 150), 14, "IP Command");
    for (const SIpButton& b : m_c.ip) {
        caption(b.format, before(b.format, 50, 5), 11, "Format", kRight);
        caption(b.protocol, before(b.protocol, 60, 5), 11, "Protocol", kRight);
        caption(b.address, before(b.address, 70, 5), 11, "IP Address", kRight);
        caption(b.port, before(b.port, 40, 5), 11, "Port", kRight);
        caption(b.command, BandAbove(Rect(b.command), 14), 11, "Command");
    }
}

void CIvraControlPanel::PaintTimedPresetCaptions(const CRectangle& clip)
{
    const auto caption = [this, &clip](CBaseControl* anchor, const CRectangle& box, const char* text,
                                       unsigned alignment) {
        if (anchor->IsVisible() && box.Intersects(clip))
            Caption(box, 11, text, alignment);
    };
    const CRectangle entries = Rect(m_c.timedEntries);
    caption(m_c.timedEntries, CRectangle(entries.left, entries.top - S(14), entries.left + S(150), entries.top),
            "Presets Recalled", kLeft);
    const CRectangle available = Rect(m_c.timedAvailable);
    caption(m_c.timedAvailable, BandAbove(available, 14), "Presets Available", kLeft);
    if (m_c.timedPresets->IsVisible()) {
        const CRectangle list = Rect(m_c.timedPresets);
        // The centre of the last 14-wide column, the same formula as for the user names with a
        // single column. No allowance is made for a scroll bar.
        PaintUpright(list.right - S(14) + S(7), list.top, "Enabled", clip);
    }
    const CRectangle hour = Rect(m_c.hour);
    // The left edge comes from the available list, which starts where the timed preset area does,
    // and the height from the hour field beside it.
    caption(m_c.hour, CRectangle(available.left, hour.top, available.left + S(60), hour.bottom), "Schedule :",
            kCentre);
    // The box is 10 high, ends 2 above the field and reaches 10 past it on both sides, so a
    // caption wider than a narrow check box still fits, centred.
    const auto over = [](CBaseControl* field) {
        const CRectangle r = Rect(field);
        return CRectangle(r.left - S(10), r.top - S(12), r.right + S(10), r.top - S(2));
    };
    caption(m_c.hour, over(m_c.hour), "HH", kCentre);
    caption(m_c.minute, over(m_c.minute), "MM", kCentre);
    // The order has to match m_c.days, since the same index picks both the text and the check box.
    const char* const days[kDays] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < kDays; ++d)
        caption(m_c.days[static_cast<std::size_t>(d)], over(m_c.days[static_cast<std::size_t>(d)]), days[d], kCentre);
}
