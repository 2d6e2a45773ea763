/*
 * Computes the bar's layout from its length, cell and range, and runs the mouse handling on top of
 * it. LeftDown starts either a thumb drag or a held press; MouseMove and Timer carry it on and
 * LeftUp ends it. The model doesn't scroll by itself: it sends a code to the sink and learns the
 * new position through SetInfo, often before the sink call returns. Geometry is computed anew on
 * each request, so there is no cached layout to refresh.
 */
#include "shell/SkinScrollBarModel.h"

#include <algorithm>

namespace {

constexpr int kMinimumThumb = 6;

} // namespace

// For length 200, cell 13, range 0 to 99, page 10 and position 45, the track is 174, the thumb 174
// * 10 / 100 = 17, and there are 90 steps. The offset is 157 * 45 / 90, cut down to 78.
SSkinBarGeometry ComputeSkinBarGeometry(int length, int cell, const SSkinBarInfo& info)
{
    SSkinBarGeometry g;
    g.length = length;
    // Below two cells and a pixel the arrows share the bar: length 20 gives 10 each, and no track
    // is left.
    g.arrow = length - 2 * cell < 1 ? length / 2 : cell;
    g.track = std::max(length - 2 * cell, 0);
    const int range = info.maximum - info.minimum;
    g.thumb = g.track < kMinimumThumb ? 0 : std::max(g.track * info.page / (range + 1), kMinimumThumb);
    g.thumb = std::min(g.thumb, g.track);
    // A page past the range counts as covering it, as one equal to it does.
    const int steps = range - info.page + 1;
    // During a drag the thumb follows the tracked position, whatever position the window reports.
    const int position = info.trackPosition >= 0 ? info.trackPosition : info.position;
    // Nothing to scroll; this also keeps the division below away from zero.
    if (steps <= 0) {
        g.thumbOffset = (g.track - g.thumb) / 2;
        g.drawnThumb = 0;
    } else {
        g.thumbOffset = std::clamp((g.track - g.thumb) * position / steps, 0, g.track - g.thumb);
        g.drawnThumb = g.thumb;
    }
    return g;
}

// The spans join without gaps. At length 15 and cell 13 the arrows take 7 pixels each and the odd
// one falls to kSkinBarPageAfter, as [7, 8).
SSkinBarGeometry::SSpan SSkinBarGeometry::Span(int part) const
{
    const int thumbStart = arrow + thumbOffset;
    switch (part) {
    case kSkinBarFirstArrow:
        return {0, arrow};
    case kSkinBarPageBefore:
        return {arrow, thumbStart};
    case kSkinBarThumb:
        return {thumbStart, thumbStart + thumb};
    case kSkinBarPageAfter:
        return {thumbStart + thumb, length - arrow};
    case kSkinBarSecondArrow:
        return {length - arrow, length};
    default:
        return {};
    }
}

// A part of zero length has equal start and end, so it is never hit.
int SSkinBarGeometry::HitTest(int along) const
{
    if (along < 0 || along >= length)
        return kSkinBarOutside;
    for (int part : {kSkinBarFirstArrow, kSkinBarPageBefore, kSkinBarThumb, kSkinBarPageAfter, kSkinBarSecondArrow}) {
        const SSpan span = Span(part);
        if (along >= span.start && along < span.end)
            return part;
    }
    return kSkinBarOutside;
}

// Both track sides share one column. A pressed horizontal thumb is column 2 + 4, row 2.
SSkinCell SkinCellOf(int part, bool horizontal, ESkinBarState state)
{
    int column = 0;
    switch (part) {
    case kSkinBarSecondArrow:
        column = 1;
        break;
    case kSkinBarThumb:
        column = 2;
        break;
    case kSkinBarPageBefore:
    case kSkinBarPageAfter:
        column = 3;
        break;
    default:
        break;
    }
    return {column + (horizontal ? 4 : 0), static_cast<int>(state)};
}

// The caller's trackPosition is not used. A drag's own scroll comes back through here, and taking
// it over would lose the tracked position.
void CSkinScrollBarModel::SetInfo(const SSkinBarInfo& info)
{
    const int track = m_info.trackPosition;
    m_info = info;
    m_info.trackPosition = m_dragging ? track : -1;
}

int CSkinScrollBarModel::HitTest(int x, int y) const
{
    const int across = m_horizontal ? y : x;
    if (across < 0 || across >= m_cell)
        return kSkinBarOutside;
    return Geometry().HitTest(Along(x, y));
}

void CSkinScrollBarModel::LeftDown(int x, int y)
{
    const int part = HitTest(x, y);
    if (part == kSkinBarOutside)
        return;
    m_lastAlong = Along(x, y);
    if (part == kSkinBarThumb) {
        m_dragging = true;
        m_dragStart = Along(x, y);
        // Starting from the current position means that a click without movement sends no tracking
        // code.
        m_info.trackPosition = m_info.position;
        m_dragStartPosition = m_info.position;
        return;
    }
    // The part's number is also its scroll code. The first step is sent at once; the repeat begins
    // only after the first delay.
    m_pressedPart = part;
    m_sink.scroll(part, 0);
    m_sink.startTimer(kFirstDelayTimer, kFirstDelayMs);
    // The last press may have ended with the cursor off its part, which would block this one's
    // repeat.
    m_cursorOutside = false;
}

void CSkinScrollBarModel::MouseMove(int x, int y)
{
    m_lastAlong = Along(x, y);
    if (m_dragging) {
        const SSkinBarGeometry g = Geometry();
        const int free = g.track - g.thumb;
        const int steps = m_info.maximum - m_info.minimum - m_info.page + 1;
        // Measured from the start of the drag, so rounding does not add up over many moves. With
        // 90 steps and 157 free pixels, 20 pixels make 1800 / 157 = 11 steps, from 45 to 56.
        const int moved = free == 0 ? 0 : steps * (Along(x, y) - m_dragStart) / free;
        // steps can be zero or negative when the page covers the range; std::clamp needs an upper
        // bound no lower than the minimum.
        const int upper = std::max(m_info.minimum, steps);
        const int position = std::clamp(m_dragStartPosition + moved, m_info.minimum, upper);
        if (position != m_info.trackPosition) {
            m_info.trackPosition = position;
            m_sink.scroll(kSkinBarThumbTrack, position);
        }
        return;
    }
    if (m_pressedPart != kSkinBarOutside) {
        // Leaving the part only suspends the repeat; the timer runs on, and coming back resumes
        // it.
        m_cursorOutside = HitTest(x, y) != m_pressedPart;
        return;
    }
    m_hoverPart = HitTest(x, y);
}

void CSkinScrollBarModel::LeftUp(int x, int y)
{
    if (m_dragging) {
        // Cleared before the scroll call, so that a SetInfo made during it resets the tracked
        // position.
        m_dragging = false;
        m_sink.scroll(kSkinBarThumbPosition, m_info.trackPosition);
        m_info.trackPosition = -1;
        m_hoverPart = HitTest(x, y);
        return;
    }
    if (m_pressedPart != kSkinBarOutside)
        StopRepeat();
}

void CSkinScrollBarModel::StopRepeat()
{
    if (m_repeating) {
        m_repeating = false;
        m_sink.killTimer(kRepeatTimer);
    } else {
        m_sink.killTimer(kFirstDelayTimer);
    }
    m_pressedPart = kSkinBarOutside;
}

// A tick that arrives after the release is ignored. The first delay gives way to the faster repeat
// timer and makes a step itself.
void CSkinScrollBarModel::Timer(int timer)
{
    if (m_pressedPart == kSkinBarOutside)
        return;
    if (timer == kFirstDelayTimer && !m_repeating) {
        m_repeating = true;
        m_sink.killTimer(kFirstDelayTimer);
        m_sink.startTimer(kRepeatTimer, kRepeatMs);
        RepeatStep();
    } else if (timer == kRepeatTimer && m_repeating) {
        RepeatStep();
    }
}

void CSkinScrollBarModel::RepeatStep()
{
    if (m_cursorOutside)
        return;
    bool stop = false;
    switch (m_pressedPart) {
    case kSkinBarFirstArrow:
        stop = m_info.position == m_info.minimum;
        break;
    case kSkinBarSecondArrow:
        stop = m_info.position == m_info.maximum;
        break;
    default:
        // The track repeats until the thumb reaches the cursor.
        stop = Geometry().HitTest(m_lastAlong) == kSkinBarThumb;
        break;
    }
    if (stop) {
        // The part stays pressed until LeftUp, but this press will not repeat again, even if the
        // cursor moves further along the track.
        m_sink.killTimer(kRepeatTimer);
        return;
    }
    m_sink.scroll(m_pressedPart, 0);
}

// A drag outranks a press and a press outranks hover, so at most one part is highlighted. The
// track always stays normal.
ESkinBarState CSkinScrollBarModel::StateOf(int part) const
{
    if (m_dragging)
        return part == kSkinBarThumb ? ESkinBarState::Pressed : ESkinBarState::Normal;
    if (m_pressedPart != kSkinBarOutside) {
        const bool arrow = part == kSkinBarFirstArrow || part == kSkinBarSecondArrow;
        return arrow && part == m_pressedPart && !m_cursorOutside ? ESkinBarState::Pressed : ESkinBarState::Normal;
    }
    const bool hoverable = part == kSkinBarFirstArrow || part == kSkinBarSecondArrow || part == kSkinBarThumb;
    return hoverable && part == m_hoverPart ? ESkinBarState::Hover : ESkinBarState::Normal;
}
