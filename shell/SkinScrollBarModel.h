#pragma once
// The skinned scroll bar without a window: its geometry along the bar, what
// the mouse hits, the thumb drag and the auto-repeat of a held arrow or
// track. The widget paints from it and carries out what it asks for (scroll
// codes to the scrolled window, timers), so all of it is testable without a
// screen.
#include <functional>

// The scroll codes a part sends, and -1 for outside the bar.
enum ESkinBarPart : int {
    kSkinBarOutside = -1,
    kSkinBarFirstArrow = 0,
    kSkinBarSecondArrow = 1,
    kSkinBarPageBefore = 2,
    kSkinBarPageAfter = 3,
    kSkinBarThumb = 5,
};
constexpr int kSkinBarThumbTrack = 5;
constexpr int kSkinBarThumbPosition = 4;

// The skin's cell rows.
enum class ESkinBarState : int { Normal = 0, Hover = 1, Pressed = 2 };

// The range as the scrolled window keeps it; trackPosition is -1 while no
// drag runs.
struct SSkinBarInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    int trackPosition = -1;

    bool SameRange(const SSkinBarInfo& other) const
    {
        return minimum == other.minimum && maximum == other.maximum && page == other.page &&
               position == other.position;
    }
};

// Lengths along the bar, in pixels.
struct SSkinBarGeometry {
    int length = 0;
    int arrow = 0;
    int track = 0;
    int thumb = 0;       // what hit testing uses
    int thumbOffset = 0; // from the end of the first arrow
    int drawnThumb = 0;  // 0 when the page covers the whole range

    // [start, end) of a part along the bar; empty for outside.
    struct SSpan {
        int start = 0;
        int end = 0;
    };
    SSpan Span(int part) const;
    // Outside below 0 and from the length on.
    int HitTest(int along) const;
};

SSkinBarGeometry ComputeSkinBarGeometry(int length, int cell, const SSkinBarInfo& info);

// The skin cell of a part: its column (a horizontal bar's start at 4) and the
// state's row.
struct SSkinCell {
    int column = 0;
    int row = 0;
};
SSkinCell SkinCellOf(int part, bool horizontal, ESkinBarState state);
constexpr int kSkinCornerColumn = 8;

// One bar's mouse handling. Coordinates are the bar's client coordinates; a
// horizontal bar runs along x, a vertical one along y.
class CSkinScrollBarModel
{
public:
    static constexpr int kFirstDelayTimer = 200;
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kRepeatTimer = 100;
    static constexpr int kRepeatMs = 100;

    struct SSink {
        std::function<void(int code, int position)> scroll;
        std::function<void(int timer, int milliseconds)> startTimer;
        std::function<void(int timer)> killTimer;
    };

    CSkinScrollBarModel(bool horizontal, SSink sink) : m_horizontal(horizontal), m_sink(std::move(sink)) {}

    void SetCell(int cell) { m_cell = cell; }
    void SetLength(int length) { m_length = length; }
    // From the scrolled window; the track position stays while a drag runs.
    void SetInfo(const SSkinBarInfo& info);
    const SSkinBarInfo& GetInfo() const { return m_info; }
    SSkinBarGeometry Geometry() const { return ComputeSkinBarGeometry(m_length, m_cell, m_info); }

    void LeftDown(int x, int y);
    void MouseMove(int x, int y);
    void LeftUp(int x, int y);
    // Swallowed: a double click does nothing beyond its first click.
    void LeftDoubleClick() {}
    void MouseLeave() { MouseMove(-1, -1); }
    void Timer(int timer);

    bool IsDragging() const { return m_dragging; }
    int GetPressedPart() const { return m_pressedPart; }
    int GetHoverPart() const { return m_hoverPart; }
    bool IsCursorOutside() const { return m_cursorOutside; }
    // The state each part is drawn in now.
    ESkinBarState StateOf(int part) const;

private:
    int Along(int x, int y) const { return m_horizontal ? x : y; }
    int HitTest(int x, int y) const;
    void RepeatStep();
    void StopRepeat();

    bool m_horizontal;
    SSink m_sink;
    int m_cell = 13;
    int m_length = 0;
    SSkinBarInfo m_info;
    bool m_dragging = false;
    int m_dragStart = 0;
    int m_dragStartPosition = 0;
    int m_pressedPart = kSkinBarOutside;
    bool m_repeating = false;
    int m_hoverPart = kSkinBarOutside;
    bool m_cursorOutside = false;
    int m_lastAlong = -1; // where the cursor was last seen, for the track's repeat
};
