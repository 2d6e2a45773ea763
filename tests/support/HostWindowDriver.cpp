/*
 * Plays a user's part against a shown window. Points in client coordinates are mapped to the
 * top-level window and the input is sent to its QWindow, so that Qt itself picks the widget that
 * receives it; only the tooltip request goes straight to the client widget. Scroll bar parts are
 * located by asking the bar's style, edit boxes by object name, and the picture is grabbed through
 * the screen. ShowWindow comes first, because the input functions need the native window behind
 * the frame.
 */
#include "HostWindowDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/InputCodes.h"
#include "platform/QtHostWindow.h"
#include "platform/QtInput.h"

namespace hostdriver {

namespace {

// Flags other than MK_SHIFT and MK_CONTROL are ignored.
Qt::KeyboardModifiers Modifiers(unsigned flags)
{
    Qt::KeyboardModifiers m;
    if (flags & MK_SHIFT)
        m |= Qt::ShiftModifier;
    if (flags & MK_CONTROL)
        m |= Qt::ControlModifier;
    return m;
}

Qt::MouseButton QtButton(Button button)
{
    return button == Button::Left ? Qt::LeftButton : Qt::RightButton;
}

// windowHandle() is null until the top-level widget has its native window, so callers need a host
// that has been shown.
QWindow* WindowOf(CHostWindow& host)
{
    return platform::FrameWidget(host)->window()->windowHandle();
}

// A client point in the coordinates of the top-level window.
QPoint InWindow(CHostWindow& host, CWindowPoint client)
{
    QWidget* area = platform::ClientWidget(host);
    return area->mapTo(area->window(), QPoint(client.x, client.y));
}

// Same mapping for a point in a child widget's own coordinates, such as a scroll bar part.
QPoint InWindow(QWidget* widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}

// Rebuilds by hand what the bar would tell its style, since QScrollBar::initStyleOption is
// protected. Range, page step and position must match the bar, because the style works out the
// thumb's size and place from them.
QStyleOptionSlider SliderOption(const QScrollBar* bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = false;
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return option;
}

// The rectangle is in the bar's own coordinates and holds for its present value only; ask again
// after the bar has scrolled.
QRect PartOf(const QScrollBar* bar, QStyle::SubControl part)
{
    const QStyleOptionSlider option = SliderOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

void ClickAt(QWindow* window, QPoint point)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, point);
}

// The text a key press carries, which a line edit inserts. Qt::Key_A without modifiers gives "a"
// and with Shift "A"; a digit has no case, so Shift and 1 still give "1". Keys outside printable
// ASCII that are not listed give no text.
QString KeyText(Qt::Key key, unsigned flags)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        break;
    }
    if (key >= 0x20 && key <= 0x7E) {
        QChar c(static_cast<char16_t>(key));
        // With Control a printable key carries no text, so that it acts as a shortcut and not as
        // typing.
        if (flags & MK_CONTROL)
            return {};
        return (flags & MK_SHIFT) ? QString(c.toUpper()) : QString(c.toLower());
    }
    return {};
}

} // namespace

bool ShowWindow(CHostWindow& host, int width, int height, int screenX, int screenY)
{
    host.SetWindowSize(width, height);
    host.SetWindowPosition(screenX, screenY);
    host.Show();
    QWidget* frame = platform::FrameWidget(host);
    frame->activateWindow();
    // Activation is waited for only once the window is exposed; either wait running out gives
    // false.
    return QTest::qWaitForWindowExposed(frame) && QTest::qWaitForWindowActive(frame);
}

// Without a host this is a single round of events. With one it goes on until the host's pending
// region is empty, or gives up after 1000 ms without reporting it.
void ProcessEvents(CHostWindow* host)
{
    // processEvents() leaves deferred deletions alone, so objects given to deleteLater() are
    // destroyed here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!host)
        return;
    QElapsedTimer clock;
    clock.start();
    while (!host->GetImpl().pending.isEmpty() && clock.elapsed() < 1000)
        QTest::qWait(5);
}

void Press(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers)
{
    QTest::mousePress(WindowOf(host), QtButton(button), Modifiers(modifiers), InWindow(host, client));
}

void Release(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers)
{
    QTest::mouseRelease(WindowOf(host), QtButton(button), Modifiers(modifiers), InWindow(host, client));
}

void Click(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers)
{
    Press(host, button, client, modifiers);
    Release(host, button, client, modifiers);
}

void DoubleClick(CHostWindow& host, Button button, CWindowPoint client, unsigned modifiers)
{
    QTest::mouseDClick(WindowOf(host), QtButton(button), Modifiers(modifiers), InWindow(host, client));
}

void Move(CHostWindow& host, CWindowPoint client)
{
    QTest::mouseMove(WindowOf(host), InWindow(host, client));
}

// The event is built by hand with a vertical angle delta only. Qt counts 120 to a notch as well,
// so delta passes through unscaled.
void Wheel(CHostWindow& host, CWindowPoint client, int delta, unsigned modifiers)
{
    QWindow* window = WindowOf(host);
    const QPoint local = InWindow(host, client);
    // The buttons are those Qt holds as down, so a wheel turn between Press and Release carries
    // the pressed button.
    QWheelEvent event(local, window->mapToGlobal(local), QPoint(), QPoint(0, delta), QGuiApplication::mouseButtons(),
                      Modifiers(modifiers), Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

void Leave(CHostWindow& host)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(WindowOf(host), &event);
    QCoreApplication::processEvents();
}

// Sends the help event at once and so skips the hover delay. It goes to the client widget itself,
// which is why the point stays in client coordinates and is not mapped to the window.
void RestForToolTip(CHostWindow& host, CWindowPoint client)
{
    QWidget* area = platform::ClientWidget(host);
    const QPoint local(client.x, client.y);
    QHelpEvent event(QEvent::ToolTip, local, area->mapToGlobal(local));
    QCoreApplication::sendEvent(area, &event);
    QCoreApplication::processEvents();
}

CString ShownToolTip()
{
    return QToolTip::isVisible() ? QToolTip::text().toStdWString() : CString();
}

void Key(CHostWindow& host, int virtualKey, unsigned modifiers)
{
    const platform::QtKeyStroke stroke = platform::QtKeyFromVirtualKey(virtualKey);
    Qt::KeyboardModifiers qtModifiers = Modifiers(modifiers);
    if (stroke.keypad)
        qtModifiers |= Qt::KeypadModifier;
    Qt::Key key = stroke.key;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, and moves the focus backwards on
    // that. KeyText then gives no text for it.
    if (key == Qt::Key_Tab && (modifiers & MK_SHIFT))
        key = Qt::Key_Backtab;
    const QString text = KeyText(key, modifiers);
    QWindow* window = WindowOf(host);
    // Press and release enter through the window, so shortcuts and the focus widget see them as
    // they would real keys.
    qt_handleKeyEvent(window, QEvent::KeyPress, key, qtModifiers, text);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, qtModifiers, text);
    QCoreApplication::processEvents();
}

void Type(CHostWindow& host, const std::string& text)
{
    for (char c : text)
        QTest::keyClick(WindowOf(host), c);
}

ShownImage CaptureClient(CHostWindow& host)
{
    QWidget* area = platform::ClientWidget(host);
    QWindow* window = WindowOf(host);
    const QPoint origin = InWindow(area, QPoint(0, 0));
    // The grab covers the whole top-level window's surface, so the client area is cut out by its
    // offset and size.
    const QPixmap grabbed = window->screen()->grabWindow(window->winId(), origin.x(), origin.y(), area->width(),
                                                         area->height());
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_ARGB32);
    ShownImage shown;
    shown.width = image.width();
    shown.height = image.height();
    shown.pixels.reserve(static_cast<size_t>(shown.width) * shown.height);
    // Row by row from the top, the order ShownImage::At indexes by. Alpha is forced to 255 so that
    // colours compare as opaque values.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shown.pixels.push_back(image.pixel(x, y) | 0xFF000000u);
    return shown;
}

void ClickScrollArrow(CHostWindow& host, ScrollBarKind kind, bool forward)
{
    QScrollBar* bar = platform::ScrollBarWidget(host, kind);
    const QRect part = PartOf(bar, forward ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine);
    ClickAt(WindowOf(host), InWindow(bar, part.center()));
}

// Clicks the middle of the groove between the thumb and one end, so the thumb must not already
// stand at that end.
void ClickScrollPage(CHostWindow& host, ScrollBarKind kind, bool forward)
{
    QScrollBar* bar = platform::ScrollBarWidget(host, kind);
    const QRect part = PartOf(bar, forward ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    ClickAt(WindowOf(host), InWindow(bar, part.center()));
}

void DragScrollThumb(CHostWindow& host, ScrollBarKind kind, int pixels, int steps)
{
    QScrollBar* bar = platform::ScrollBarWidget(host, kind);
    QWindow* window = WindowOf(host);
    // The start is taken before the press, since the thumb moves away from it during the drag.
    const QPoint start = InWindow(bar, PartOf(bar, QStyle::SC_ScrollBarSlider).center());
    const QPoint along = kind == ScrollBarKind::Horizontal ? QPoint(1, 0) : QPoint(0, 1);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // Multiplying before dividing keeps the steps even and makes the last one land exactly: 10
    // pixels in 4 steps give offsets 2, 5, 7 and 10. A negative distance drags backwards.
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, start + along * (pixels * i / steps));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, start + along * pixels);
}

int ScrollBarExtent(CHostWindow& host)
{
    QScrollBar* bar = platform::ScrollBarWidget(host, ScrollBarKind::Vertical);
    return bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
}

// The edit box is found by its object name, the control id in decimal. A hidden one counts as not
// found and leaves the defaults in place.
EditBox FindEdit(CHostWindow& host, int controlId)
{
    EditBox box;
    auto* edit = platform::ClientWidget(host)->findChild<QLineEdit*>(QString::number(controlId));
    if (!edit || !edit->isVisible())
        return box;
    box.found = true;
    const QRect g = edit->geometry();
    // QRect's right and bottom are the last pixels inside, while this rectangle's edges lie one
    // past them: left 10 and width 50 give right() 59 and a right edge of 60.
    box.rect = {g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    box.text = edit->text().toStdWString();
    box.selected = edit->selectedText().toStdWString();
    box.focused = edit->hasFocus();
    // The vertical bits are masked off first, or the comparisons would fail; whatever is neither
    // right nor centred reads as left.
    const Qt::Alignment horizontal = edit->alignment() & Qt::AlignHorizontal_Mask;
    box.alignment = horizontal == Qt::AlignRight     ? EditAlignment::Right
                    : horizontal == Qt::AlignHCenter ? EditAlignment::Centre
                                                     : EditAlignment::Left;
    box.fontFamily = edit->font().family().toStdString();
    box.pointSize = edit->font().pointSizeF();
    return box;
}

struct OtherActiveWindow::Impl {
    QWidget window;
};

OtherActiveWindow::OtherActiveWindow() : m_impl(std::make_unique<Impl>())
{
    m_impl->window.resize(50, 50);
    m_impl->window.move(600, 400);
    m_impl->window.show();
    m_impl->window.activateWindow();
    // A constructor cannot use gtest's fatal assertions, so this only marks the test failed and
    // the test runs on.
    if (!QTest::qWaitForWindowActive(&m_impl->window))
        ADD_FAILURE() << "the other window did not become active";
}

// Defined here because unique_ptr needs the complete Impl to destroy it; destroying it closes the
// window.
OtherActiveWindow::~OtherActiveWindow() = default;

} // namespace hostdriver
