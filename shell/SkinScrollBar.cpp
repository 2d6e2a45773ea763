/*
 * Paints a Qt scroll bar from a skin image and passes its mouse events and timer ticks to the
 * model, which decides what they mean. The model answers through three callbacks: scroll codes
 * become QScrollBar actions, and timer requests become QTimers. Qt's slider stays the owner of
 * range and position; SyncInfo copies them into the model after each change, so the geometry that
 * painting and hit testing share is current.
 */
#include "shell/SkinScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/BitmapHandle.h"
#include "platform/QtDrawing.h"
#include "platform/QtHostWindow.h"

namespace {

constexpr int kSkinBitmap = 4055;
constexpr int kThumbEnd = 3; // pixels of the thumb cell kept unstretched at each end

} // namespace

// The cell is a ninth of the skin's width, so a 117-pixel skin gives 13; without a skin 13 is used
// and the bar still takes up room. m_skin is declared before m_cell, so the width is read from the
// member, after the parameter has been moved from.
CSkinScrollBar::CSkinScrollBar(Qt::Orientation orientation, QImage skin)
    : QScrollBar(orientation),
      m_skin(std::move(skin)),
      m_cell(m_skin.isNull() ? 13 : m_skin.width() / 9),
      m_model(orientation == Qt::Horizontal,
              {[this](int code, int position) { Scroll(code, position); },
               [this](int id, int ms) { StartTimer(id, ms); }, [this](int id) { KillTimer(id); }})
{
    m_model.SetCell(m_cell);
    // Without tracking Qt sends moves only while a button is held, and the hover state would never
    // change.
    setMouseTracking(true);
    SyncInfo();
}

QSize CSkinScrollBar::sizeHint() const
{
    return orientation() == Qt::Horizontal ? QSize(2 * m_cell, m_cell) : QSize(m_cell, 2 * m_cell);
}

// Qt's maximum is the last position, the model's is the last unit of the last page. With 0 to 90
// and a page of 10, info.maximum is 99, and the model gets its 90 steps back as 99 - 0 - 10 + 1.
void CSkinScrollBar::SyncInfo()
{
    // The host keeps the position's range; the page lies past its end.
    SSkinBarInfo info;
    info.minimum = minimum();
    info.page = pageStep();
    info.maximum = maximum() + pageStep() - 1;
    info.position = value();
    m_model.SetInfo(info);
}

// Qt calls this for range, step and value changes alike, so those made by the host window reach
// the model before the repaint.
void CSkinScrollBar::sliderChange(SliderChange change)
{
    QScrollBar::sliderChange(change);
    SyncInfo();
    update();
}

void CSkinScrollBar::resizeEvent(QResizeEvent* event)
{
    QScrollBar::resizeEvent(event);
    m_model.SetLength(orientation() == Qt::Horizontal ? width() : height());
}

// Runs inside the model's own handlers, so SyncInfo at the end changes the model's info before
// that handler goes on. Only thumb tracking uses the position; arrows and track leave the distance
// to Qt's step sizes.
void CSkinScrollBar::Scroll(int code, int position)
{
    switch (code) {
    case kSkinBarFirstArrow:
        triggerAction(SliderSingleStepSub);
        break;
    case kSkinBarSecondArrow:
        triggerAction(SliderSingleStepAdd);
        break;
    case kSkinBarPageBefore:
        triggerAction(SliderPageStepSub);
        break;
    case kSkinBarPageAfter:
        triggerAction(SliderPageStepAdd);
        break;
    case kSkinBarThumbTrack:
        if (!isSliderDown())
            setSliderDown(true);
        setSliderPosition(position);
        break;
    case kSkinBarThumbPosition:
        // The position needs no setting here: the last tracking step has already done so, or the
        // thumb never moved.
        setSliderDown(false);
        break;
    default:
        break;
    }
    SyncInfo();
    update();
}

// One QTimer per id, made on first use and restarted later. It fires repeatedly, so a delay meant
// to run once has to be killed by the model.
void CSkinScrollBar::StartTimer(int id, int milliseconds)
{
    auto& timer = m_timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, this, [this, id] { m_model.Timer(id); });
    }
    timer->start(milliseconds);
}

// Stops the timer but keeps the object, because the model also calls this from within that timer's
// own timeout. An id that was never started is ignored.
void CSkinScrollBar::KillTimer(int id)
{
    if (const auto found = m_timers.find(id); found != m_timers.end())
        found->second->stop();
}

// QScrollBar's own handler is left out on purpose of the model: it would start a second press and
// repeat beside the model's.
void CSkinScrollBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_model.LeftDown(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    event->accept();
}

void CSkinScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    m_model.MouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    event->accept();
}

void CSkinScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_model.LeftUp(event->position().toPoint().x(), event->position().toPoint().y());
    update();
    event->accept();
}

// Qt's default turns a double click into another press, which would scroll again.
void CSkinScrollBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_model.LeftDoubleClick();
    event->accept();
}

void CSkinScrollBar::leaveEvent(QEvent* event)
{
    m_model.MouseLeave();
    update();
    QScrollBar::leaveEvent(event);
}

void CSkinScrollBar::wheelEvent(QWheelEvent* event)
{
    // The host window turns wheels over its bars into the client's own.
    event->ignore();
}

QRect CSkinScrollBar::PartRect(int part) const
{
    const SSkinBarGeometry::SSpan span = m_model.Geometry().Span(part);
    return orientation() == Qt::Horizontal ? QRect(span.start, 0, span.end - span.start, m_cell)
                                           : QRect(0, span.start, m_cell, span.end - span.start);
}

// Arrows are scaled into their span, track and thumb are put together from unscaled pieces. A
// hovered horizontal thumb with a cell of 13 comes from column 6, row 1, so its source starts at
// (78, 13).
void CSkinScrollBar::DrawCell(QPainter& painter, const QRect& target, int part) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const SSkinCell cell = SkinCellOf(part, horizontal, m_model.StateOf(part));
    const QRect source(cell.column * m_cell, cell.row * m_cell, m_cell, m_cell);
    if (target.isEmpty())
        return;
    if (part == kSkinBarFirstArrow || part == kSkinBarSecondArrow) {
        // Scaling matters on a bar shorter than two cells: at length 20 each arrow gets 10 pixels
        // for its 13-pixel cell.
        painter.drawImage(target, m_skin, source);
        return;
    }
    const int length = horizontal ? target.width() : target.height();
    // Copies drawn pixels one to one, from offset from in the cell to offset at in the target. The
    // source takes the target's size, so a shorter piece is cropped, not squeezed.
    auto sliceAlong = [&](int from, int size, int at, int drawn) {
        const QRect src = horizontal ? QRect(source.x() + from, source.y(), size, m_cell)
                                     : QRect(source.x(), source.y() + from, m_cell, size);
        const QRect dst = horizontal ? QRect(target.x() + at, target.y(), drawn, m_cell)
                                     : QRect(target.x(), target.y() + at, m_cell, drawn);
        painter.drawImage(dst.topLeft(), m_skin, QRect(src.topLeft(), dst.size()));
    };
    // A thumb of 30 with a cell of 13 gets 3 pixels at each end and the 7-pixel middle at 3, 10
    // and 17, then cut to 3 pixels at 24. One of 6 pixels or less has no room for a middle and is
    // drawn as a cropped cell below.
    if (part == kSkinBarThumb && length > 2 * kThumbEnd) {
        sliceAlong(0, kThumbEnd, 0, kThumbEnd);
        const int middle = m_cell - 2 * kThumbEnd;
        for (int at = kThumbEnd; at < length - kThumbEnd; at += middle)
            sliceAlong(kThumbEnd, middle, at, std::min(middle, length - kThumbEnd - at));
        sliceAlong(m_cell - kThumbEnd, kThumbEnd, length - kThumbEnd, kThumbEnd);
        return;
    }
    // Track cells are repeated, never stretched; the last is cut off.
    for (int at = 0; at < length; at += m_cell)
        sliceAlong(0, m_cell, at, std::min(m_cell, length - at));
}

void CSkinScrollBar::paintEvent(QPaintEvent*)
{
    if (m_skin.isNull())
        return;
    QPainter painter(this);
    for (int part : {kSkinBarFirstArrow, kSkinBarSecondArrow, kSkinBarPageBefore, kSkinBarPageAfter})
        DrawCell(painter, PartRect(part), part);
    if (m_model.Geometry().drawnThumb > 0)
        DrawCell(painter, PartRect(kSkinBarThumb), kSkinBarThumb);
}

namespace {

// The square at the bottom right where both bars meet: the skin's corner cell.
class CSkinScrollCorner : public QWidget
{
public:
    explicit CSkinScrollCorner(QImage skin) : m_skin(std::move(skin)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_skin.isNull())
            return;
        const int cell = m_skin.width() / 9;
        QPainter(this).drawImage(rect(), m_skin, QRect(kSkinCornerColumn * cell, 0, cell, cell));
    }

private:
    QImage m_skin;
};

} // namespace

// Both bars and the corner hold the same QImage, whose pixels Qt shares between copies.
void AttachSkinScrollBars(CHostWindow& window)
{
    const QImage skin = CBitmapHandle::FromBitmapResource(kSkinBitmap).GetImpl().image;
    platform::ReplaceScrollBar(window, ScrollBarKind::Horizontal, new CSkinScrollBar(Qt::Horizontal, skin));
    platform::ReplaceScrollBar(window, ScrollBarKind::Vertical, new CSkinScrollBar(Qt::Vertical, skin));
    platform::ReplaceScrollCorner(window, new CSkinScrollCorner(skin));
}
