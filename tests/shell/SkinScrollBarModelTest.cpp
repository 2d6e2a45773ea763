/*
 * Checks the scroll bar model without a real window, first its geometry and cell lookup, then
 * presses, repeats and drags. For the second group SBarRig plays the window's part: the model's
 * callbacks record each scroll code with its simulated time, move a position and hand it back
 * through SetInfo, while the timers sit in a map that RunFor fires. The tests alternate mouse
 * calls with RunFor, then read the recorded codes, the timer map and the model's own state.
 */
#include "shell/SkinScrollBarModel.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace {

// With a cell of 13, a bar of 126 leaves a track of 100. A page of 10 in 0 to 99 then gives a
// thumb of 10 and 90 free pixels for 90 positions, so one pixel is one position in most tests.
constexpr int kCell = 13;

// The last field is the track position of a drag; -1 means that no drag is going on.
SSkinBarInfo Range(int maximum, int page, int position)
{
    return {0, maximum, page, position, -1};
}

// A vertical bar over a window that scrolls as the codes say, with timers on
// a simulated clock.
struct SBarRig {
    struct SSent {
        int code;
        int position;
        int at;
    };

    // The callbacks capture this, so a rig must stay where it was built: a copy's model would
    // still report to the first rig.
    SBarRig(int length, SSkinBarInfo info)
        : model(false, {[this](int code, int position) { OnScroll(code, position); },
                        [this](int timer, int ms) { timers[timer] = {ms, now + ms}; },
                        [this](int timer) { timers.erase(timer); }}),
          window(info)
    {
        model.SetCell(kCell);
        model.SetLength(length);
        model.SetInfo(info);
    }

    // Records the code before acting on it, so codes that move nothing are counted too. The
    // position is kept between the minimum and the last one that shows a full page, 99 - 10 + 1 =
    // 90 for the usual range.
    void OnScroll(int code, int position)
    {
        sent.push_back({code, position, now});
        const int last = window.maximum - window.page + 1;
        switch (code) {
        case 0: window.position = std::max(window.minimum, window.position - 1); break;
        case 1: window.position = std::min(last, window.position + 1); break;
        case 2: window.position = std::max(window.minimum, window.position - window.page); break;
        case 3: window.position = std::min(last, window.position + window.page); break;
        case 4: window.position = position; break;
        default: return; // thumb track: the bar is not set from the window
        }
        model.SetInfo(window);
    }

    // Fires the timers that fall due, millisecond by millisecond.
    void RunFor(int milliseconds)
    {
        for (const int end = now + milliseconds; now < end;) {
            ++now;
            // Walks over a copy because a timer's handler may set or erase timers in the real map.
            // The count check then skips a timer that an earlier handler erased in the same
            // millisecond.
            for (auto [id, timer] : std::map<int, STimer>(timers)) {
                if (timers.count(id) && timer.due == now) {
                    // The next due time is set before the model is called, so that if the model
                    // restarts or stops this timer, its choice stands.
                    timers[id].due = now + timer.interval;
                    model.Timer(id);
                }
            }
        }
    }

    struct STimer {
        int interval;
        int due;
    };
    CSkinScrollBarModel model;
    SSkinBarInfo window;
    std::map<int, STimer> timers;
    std::vector<SSent> sent;
    int now = 0;
};

} // namespace

TEST(SkinScrollBarGeometry, EdgeCasesAlongTheBar)
{
    struct SCase {
        const char* what;
        int length;
        SSkinBarInfo info;
        int arrow, track, thumb, offset, drawnThumb;
    };
    // Thumb is the page's share of the track, 100 x 10 / 100 = 10, and drawnThumb is what is
    // painted of it. The two differ when the page covers the whole range: the thumb fills the
    // track but nothing is drawn.
    const SCase cases[] = {
        {"shorter than two cells: two half arrows", 20, Range(99, 10, 0), 10, 0, 0, 0, 0},
        {"track under 6: no thumb", 31, Range(99, 10, 50), 13, 5, 0, 2, 0},
        {"thumb never under 6", 126, Range(999, 1, 0), 13, 100, 6, 0, 6},
        {"page covers the range: no drawn thumb, in the middle", 126, Range(99, 100, 0), 13, 100, 100, 0, 0},
        {"page beyond the range", 126, Range(49, 100, 0), 13, 100, 100, 0, 0},
        {"position sets the offset", 126, Range(99, 10, 45), 13, 100, 10, 45, 10},
        {"at the end", 126, Range(99, 10, 90), 13, 100, 10, 90, 10},
        {"a drag's track position wins", 126, {0, 99, 10, 0, 90}, 13, 100, 10, 90, 10},
    };
    for (const SCase& c : cases) {
        const SSkinBarGeometry g = ComputeSkinBarGeometry(c.length, kCell, c.info);
        EXPECT_EQ(g.arrow, c.arrow) << c.what;
        EXPECT_EQ(g.track, c.track) << c.what;
        EXPECT_EQ(g.thumb, c.thumb) << c.what;
        EXPECT_EQ(g.thumbOffset, c.offset) << c.what;
        EXPECT_EQ(g.drawnThumb, c.drawnThumb) << c.what;
    }
}

TEST(SkinScrollBarGeometry, HitTestsEachPartAndOutside)
{
    const SSkinBarGeometry g = ComputeSkinBarGeometry(126, kCell, Range(99, 10, 45));
    // Each pair of neighbours brackets a border. The first arrow covers 0 to 12, the thumb starts
    // at 13 + 45 = 58 and ends at 67, and the second arrow covers 113 to 125. Beyond either end
    // the answer is -1.
    const std::pair<int, int> hits[] = {{-1, -1}, {0, 0},   {12, 0},  {13, 2},  {57, 2},   {58, 5},
                                        {67, 5},  {68, 3},  {112, 3}, {113, 1}, {125, 1}, {126, -1}};
    for (auto [along, part] : hits)
        EXPECT_EQ(g.HitTest(along), part) << along;

    // A bar of 20 is split into two arrows of 10, so 9 and 10 fall on different arrows with no
    // track between them.
    const SSkinBarGeometry tiny = ComputeSkinBarGeometry(20, kCell, Range(99, 10, 0));
    EXPECT_EQ(tiny.HitTest(9), kSkinBarFirstArrow);
    EXPECT_EQ(tiny.HitTest(10), kSkinBarSecondArrow);
}

TEST(SkinScrollBarGeometry, CellsByPartDirectionAndState)
{
    // The flag is false for a vertical bar, which uses columns 0 to 3; a horizontal one adds 4.
    // Both track parts share a column, hence 3 for the part before and 3 + 4 = 7 for the part
    // after. The state picks the row.
    EXPECT_EQ(SkinCellOf(kSkinBarFirstArrow, false, ESkinBarState::Normal).column, 0);
    EXPECT_EQ(SkinCellOf(kSkinBarSecondArrow, false, ESkinBarState::Hover).column, 1);
    EXPECT_EQ(SkinCellOf(kSkinBarThumb, false, ESkinBarState::Pressed).column, 2);
    EXPECT_EQ(SkinCellOf(kSkinBarPageBefore, false, ESkinBarState::Normal).column, 3);
    EXPECT_EQ(SkinCellOf(kSkinBarPageAfter, true, ESkinBarState::Normal).column, 7);
    EXPECT_EQ(SkinCellOf(kSkinBarFirstArrow, true, ESkinBarState::Normal).column, 4);
    EXPECT_EQ(SkinCellOf(kSkinBarThumb, true, ESkinBarState::Pressed).row, 2);
}

TEST(SkinScrollBarRepeat, HeldArrowScrollsAtPressAfter500ThenEvery100UntilMin)
{
    SBarRig rig(126, Range(99, 10, 5));
    rig.model.LeftDown(5, 5);
    // Runs well past the last expected scroll, so a repeat that went on at the minimum would show
    // up as extra entries.
    rig.RunFor(2000);
    std::vector<int> times;
    for (const auto& s : rig.sent) {
        EXPECT_EQ(s.code, kSkinBarFirstArrow);
        times.push_back(s.at);
    }
    // Five steps take the position from 5 to 0: one at the press, one after 500 ms and three more
    // at 100 ms each.
    EXPECT_EQ(times, (std::vector<int>{0, 500, 600, 700, 800}));
    EXPECT_EQ(rig.window.position, 0);
    EXPECT_TRUE(rig.timers.empty());
    rig.model.LeftUp(5, 5);
    EXPECT_TRUE(rig.timers.empty());
}

TEST(SkinScrollBarRepeat, PausesWhileTheCursorIsOutsideAndStopsOnRelease)
{
    SBarRig rig(126, Range(99, 10, 50));
    rig.model.LeftDown(5, 120); // second arrow
    // The button stays down while the cursor leaves the arrow, so only the scroll sent at the
    // press is counted after a second.
    rig.model.MouseMove(5, 60);
    rig.RunFor(1000);
    EXPECT_EQ(rig.sent.size(), 1u);
    rig.model.MouseMove(5, 120);
    rig.RunFor(250);
    // Two more scrolls within 250 ms fit the 100 ms pace; a fresh wait of 500 ms would have given
    // none.
    EXPECT_EQ(rig.sent.size(), 3u);
    rig.model.LeftUp(5, 120);
    EXPECT_TRUE(rig.timers.empty());
    rig.RunFor(500);
    EXPECT_EQ(rig.sent.size(), 3u);
}

TEST(SkinScrollBarRepeat, HeldTrackStopsOnceTheThumbReachesTheCursor)
{
    SBarRig rig(126, Range(99, 10, 0));
    rig.model.LeftDown(5, 100);
    rig.RunFor(3000);
    ASSERT_GE(rig.sent.size(), 2u);
    for (const auto& s : rig.sent)
        EXPECT_EQ(s.code, kSkinBarPageAfter);
    // Each page moves the thumb by 10 pixels. At position 70 it covers 83 to 92 and at 80 it
    // covers 93 to 102, which takes in the cursor at 100 and ends the repeat.
    EXPECT_EQ(rig.model.Geometry().HitTest(100), kSkinBarThumb);
    EXPECT_TRUE(rig.timers.empty());
}

TEST(SkinScrollBarDrag, SendsThumbTrackWhileMovingThenThumbPositionOnce)
{
    SBarRig rig(126, Range(99, 10, 0));
    const SSkinBarGeometry g = rig.model.Geometry();
    // Grabs the thumb 2 pixels inside its start; the drag counts from there, so the thumb must not
    // jump at the press.
    const int thumbY = g.Span(kSkinBarThumb).start + 2;
    rig.model.LeftDown(5, thumbY);
    EXPECT_TRUE(rig.model.IsDragging());
    rig.model.MouseMove(5, thumbY);      // no movement: nothing
    rig.model.MouseMove(5, thumbY + 45); // half the free track
    rig.model.MouseMove(5, thumbY + 45); // same place: nothing new
    rig.model.MouseMove(5, thumbY + 500); // held at the end
    rig.model.LeftDoubleClick();
    rig.model.LeftUp(5, thumbY + 500);

    // Five moves, a double click and a release give three codes: tracking at 45 and at 90, then
    // the final position. The rig does not answer tracking codes, so the model has to keep the
    // dragged position itself.
    ASSERT_EQ(rig.sent.size(), 3u);
    EXPECT_EQ(rig.sent[0].code, kSkinBarThumbTrack);
    EXPECT_EQ(rig.sent[0].position, 45);
    EXPECT_EQ(rig.sent[1].code, kSkinBarThumbTrack);
    EXPECT_EQ(rig.sent[1].position, 90);
    EXPECT_EQ(rig.sent[2].code, kSkinBarThumbPosition);
    EXPECT_EQ(rig.sent[2].position, 90);
    EXPECT_FALSE(rig.model.IsDragging());
    EXPECT_EQ(rig.model.GetInfo().trackPosition, -1);
    EXPECT_TRUE(rig.timers.empty());
}

TEST(SkinScrollBarStates, HoverPressAndDragLooks)
{
    SBarRig rig(126, Range(99, 10, 0));
    rig.model.MouseMove(5, 5);
    EXPECT_EQ(rig.model.StateOf(kSkinBarFirstArrow), ESkinBarState::Hover);
    rig.model.MouseMove(5, 100); // the track has no hover look
    EXPECT_EQ(rig.model.StateOf(kSkinBarPageAfter), ESkinBarState::Normal);
    EXPECT_EQ(rig.model.StateOf(kSkinBarFirstArrow), ESkinBarState::Normal);
    rig.model.LeftDown(5, 120);
    EXPECT_EQ(rig.model.StateOf(kSkinBarSecondArrow), ESkinBarState::Pressed);
    rig.model.MouseMove(5, 60);
    // An arrow that is held looks normal while the cursor is elsewhere, in step with the pause in
    // its repeat.
    EXPECT_EQ(rig.model.StateOf(kSkinBarSecondArrow), ESkinBarState::Normal);
    rig.model.LeftUp(5, 60);
    rig.model.MouseLeave();
    EXPECT_EQ(rig.model.GetHoverPart(), kSkinBarOutside);
}
