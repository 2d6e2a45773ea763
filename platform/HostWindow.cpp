/*
 * Puts a client object behind a Qt window: a frame widget holds the client area, two scroll bars
 * and the corner between them. Qt events arrive at the widgets, are turned into the client's own
 * codes and coordinates, and go out through the client pointer in the shared Impl, which may be
 * null and is tested before each call. In the other direction the public methods change the
 * widgets and the stored scroll state, and Layout reports a changed client size. Client calls can
 * re-enter the window, so state is generally brought up to date before they are made.
 */
#include "platform/HostWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "platform/QtHostWindow.h"
#include "platform/QtInput.h"

namespace {

constexpr int kWheelDelta = 120; // one notch

// The slot of a bar in the arrays bars, shown, info and thumbTrack; KindOf is the inverse.
int Index(ScrollBarKind bar)
{
    return bar == ScrollBarKind::Horizontal ? 0 : 1;
}

ScrollBarKind KindOf(int index)
{
    return index == 0 ? ScrollBarKind::Horizontal : ScrollBarKind::Vertical;
}

// The last position a bar can take, as windows count it.
int LastPosition(const CScrollInfo& info)
{
    // With a range of 0 to 99 and a page of 10 the last position is 90, where the page shows 90 to
    // 99. A page of 0 counts like a page of 1 and gives 99.
    const int last = info.maximum - std::max(info.page - 1, 0);
    return std::max(last, info.minimum);
}

} // namespace

// ---------------------------------------------------------------------------
// The widgets

namespace platform {

HostFrameWidget::HostFrameWidget(CHostWindow::Impl& impl) : m_impl(impl) {}

void HostFrameWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_impl.Layout();
}

void HostFrameWidget::closeEvent(QCloseEvent* event)
{
    if (!m_impl.closeHandler) {
        QWidget::closeEvent(event);
        return;
    }
    // With a handler set, Qt's own close is refused and the window stays until the handler hides
    // or destroys it.
    event->ignore();
    const auto handler = m_impl.closeHandler; // the handler may destroy the window
    handler();
}

HostClientWidget::HostClientWidget(CHostWindow::Impl& impl, QWidget* parent) : QWidget(parent), m_impl(impl)
{
    // The client paints every pixel it is asked for; nothing is erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends moves only while a button is held, and hover reports depend on
    // the others.
    setMouseTracking(true);
    // Focus comes from a left click or from the owner, never from Tab.
    setFocusPolicy(Qt::NoFocus);
}

bool HostClientWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab is a key like any other here, not a move to the next widget.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::ToolTip:
        ShowToolTip(static_cast<QHelpEvent*>(event));
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

// Wheel turns over a scroll bar reach the client as over its own area.
bool HostClientWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        auto* source = qobject_cast<QWidget*>(watched);
        if (source) {
            // The point may lie outside the client area: over the vertical bar of a client 200
            // wide, x is 200 or more.
            const QPoint point = mapFromGlobal(source->mapToGlobal(wheel->position().toPoint()));
            ForwardWheel(point, wheel->angleDelta().y(), wheel->buttons(), wheel->modifiers());
            // Swallows the event, so that the bar does not scroll by itself as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HostClientWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Source mode replaces the pixels beneath, alpha included, instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    CPaintTarget::Impl targetImpl{painter, {}};
    if (m_impl.client) {
        const QRect r = event->rect();
        CPaintTarget target(targetImpl);
        // QRect::right() is the last column inside, while the client's rectangle ends one past it:
        // columns 0 to 99 have right() = 99 and are passed as 0 to 100. This is the bounding box
        // of the region to paint, which may itself be smaller.
        m_impl.client->OnPaint(target, {r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    // What the client leaves unpainted shows black rather than stale pixels.
    // Only that: a copy replaces every pixel it covers, and filling those
    // first would write the whole area twice.
    for (const QRect& rest : event->region() - targetImpl.copied)
        painter.fillRect(rest, Qt::black);
    // Whether Qt scheduled this paint or UpdateNow forced it, the area is no longer owed.
    m_impl.pending -= event->region();
}

void HostClientWidget::Mouse(int code, const QMouseEvent* event)
{
    if (!m_impl.client)
        return;
    const QPoint p = event->position().toPoint();
    m_impl.client->OnMouseEvent(code, {p.x(), p.y()}, KeyFlagsFromQt(event->buttons(), event->modifiers()), 0);
}

void HostClientWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Taking the focus may end an in-place edit, whose owner may do
        // anything, even close this window.
        QPointer<HostClientWidget> self(this);
        setFocus(Qt::MouseFocusReason);
        if (!self)
            return;
        Mouse(MouseLeftDown, event);
    } else if (event->button() == Qt::RightButton) {
        Mouse(MouseRightDown, event);
    }
}

void HostClientWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Mouse(MouseLeftUp, event);
    else if (event->button() == Qt::RightButton)
        Mouse(MouseRightUp, event);
}

// Qt sends this event in place of the second press, so a quick left pair reaches the client as
// down, up, double click, up.
void HostClientWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Mouse(MouseLeftDoubleClick, event);
    else if (event->button() == Qt::RightButton) // the second press of a quick pair is still a press
        Mouse(MouseRightDown, event);
}

void HostClientWidget::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held, moves keep coming from outside the widget, so the position is tested
    // rather than taken to be inside.
    m_impl.mouseInside = rect().contains(event->position().toPoint());
    m_impl.lastMousePoint = event->position().toPoint();
    // Restarts the single-shot timer, so the report comes once the mouse has rested for the whole
    // interval.
    if (m_impl.hoverRequested)
        m_impl.hoverTimer.start();
    Mouse(MouseMove, event);
}

void HostClientWidget::wheelEvent(QWheelEvent* event)
{
    ForwardWheel(event->position().toPoint(), event->angleDelta().y(), event->buttons(), event->modifiers());
    event->accept();
}

// Fine-grained wheels send parts of a notch; they add up to whole notches so
// that a slow turn still moves, and a change of direction starts afresh.
void HostClientWidget::ForwardWheel(QPoint point, int delta, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers)
{
    if (delta == 0)
        return;
    // A remainder of 0 counts as not positive; clearing it then changes nothing.
    if ((delta > 0) != (m_impl.wheelRemainder > 0))
        m_impl.wheelRemainder = 0;
    m_impl.wheelRemainder += delta;
    // Three turns of 50 make 150: one notch is sent and 30 is kept. Division rounds towards zero,
    // so -150 likewise gives -1 and keeps -30. The remainder is settled before the client is
    // called.
    const int notches = m_impl.wheelRemainder / kWheelDelta;
    m_impl.wheelRemainder -= notches * kWheelDelta;
    if (notches != 0 && m_impl.client)
        m_impl.client->OnMouseEvent(MouseWheel, {point.x(), point.y()}, KeyFlagsFromQt(buttons, modifiers), notches);
}

void HostClientWidget::keyPressEvent(QKeyEvent* event)
{
    const int virtualKey = VirtualKeyFromQt(event->key(), event->modifiers());
    if (virtualKey == 0 || !m_impl.client) {
        // Ignored keys travel on to the parent widget.
        event->ignore();
        return;
    }
    m_impl.client->OnKeyDown(virtualKey, KeyFlagsFromQt(Qt::NoButton, event->modifiers()));
}

void HostClientWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_impl.client)
        m_impl.client->OnSetFocus();
}

void HostClientWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_impl.client)
        m_impl.client->OnKillFocus();
}

void HostClientWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_impl.mouseInside = true;
    // Kept so that a hover report has a place even if the mouse enters and then rests without
    // moving.
    m_impl.lastMousePoint = event->position().toPoint();
}

void HostClientWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Leaving ends a hover request, as it does on other desktops.
    m_impl.mouseInside = false;
    // The client has to ask again after the mouse comes back.
    m_impl.hoverRequested = false;
    m_impl.hoverTimer.stop();
    if (m_impl.client)
        m_impl.client->OnMouseLeave();
}

void HostClientWidget::ShowToolTip(const QHelpEvent* event)
{
    const QPoint p = event->pos();
    const CString text = m_impl.client ? m_impl.client->GetToolTipText({p.x(), p.y()}) : CString();
    if (text.empty()) {
        QToolTip::hideText();
        return;
    }
    // Each pixel is a place of its own: moving off it asks again.
    QToolTip::showText(event->globalPos(), QString::fromStdWString(text), this, QRect(p - QPoint(1, 1), QSize(3, 3)));
}

QWidget* FrameWidget(CHostWindow& host)
{
    return host.GetImpl().frame;
}

QWidget* ClientWidget(CHostWindow& host)
{
    return host.GetImpl().clientArea;
}

QScrollBar* ScrollBarWidget(CHostWindow& host, ScrollBarKind bar)
{
    return host.GetImpl().bars[Index(bar)];
}

// Takes ownership of the new bar, which must not be null, and deletes the old one, so pointers to
// that one become invalid. The order matters: AttachBar empties the range and hides the bar,
// SetScrollInfo then restores the stored range and position, and Layout sizes the bar by its own
// hint and shows it if it is meant to be shown.
void ReplaceScrollBar(CHostWindow& host, ScrollBarKind kind, QScrollBar* bar)
{
    CHostWindow::Impl& impl = host.GetImpl();
    delete impl.bars[Index(kind)];
    bar->setParent(impl.frame);
    impl.AttachBar(kind, bar);
    host.SetScrollInfo(kind, impl.info[Index(kind)]);
    impl.Layout();
}

// The frame owns the new corner, which must not be null; the old one is deleted. Layout decides
// whether it shows.
void ReplaceScrollCorner(CHostWindow& host, QWidget* corner)
{
    CHostWindow::Impl& impl = host.GetImpl();
    delete impl.corner;
    corner->setParent(impl.frame);
    corner->hide();
    impl.corner = corner;
    impl.Layout();
}

void SetOwnerWindow(CHostWindow& host, QWidget* owner)
{
    QWidget* frame = host.GetImpl().frame;
    // The Window flag keeps the frame a top-level window although it has a parent. Qt hides a
    // widget when its parent changes, so it has to be shown again afterwards, and the owner
    // deletes the frame along with itself.
    frame->setParent(owner, frame->windowFlags() | Qt::Window);
}

} // namespace platform

// ---------------------------------------------------------------------------
// The window's state

void CHostWindow::Impl::Layout()
{
    if (!frame)
        return;
    const QSize total = frame->size();
    // A plain bar's hint is the style's extent.
    const int vertical = bars[1]->sizeHint().width();
    const int horizontal = bars[0]->sizeHint().height();
    // A frame of 300 by 200 with both bars shown, each 16 thick, leaves a client of 284 by 184 and
    // a corner at (284, 184). A frame smaller than its bars gives 0, not a negative size.
    const int width = std::max(total.width() - (shown[1] ? vertical : 0), 0);
    const int height = std::max(total.height() - (shown[0] ? horizontal : 0), 0);
    clientArea->setGeometry(0, 0, width, height);
    bars[0]->setGeometry(0, height, width, horizontal);
    bars[0]->setVisible(shown[0]);
    bars[1]->setGeometry(width, 0, vertical, height);
    bars[1]->setVisible(shown[1]);
    corner->setGeometry(width, height, vertical, horizontal);
    corner->setVisible(shown[0] && shown[1]);
    const QSize size(width, height);
    // Layout runs from resize events and from direct calls, often for the same size; the client
    // hears of real changes. The size is stored before the call, so a Layout run from within
    // OnSize does not report it again.
    if (size != reportedSize) {
        reportedSize = size;
        if (client)
            client->OnSize(width, height);
    }
}

// A bar moves only when the client says where: whatever the user did is
// undone here and reported as a scroll code.
void CHostWindow::Impl::OnBarAction(ScrollBarKind kind, int action)
{
    QScrollBar* bar = bars[Index(kind)];
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // Qt signals an action after moving the slider but before changing the value, so the thumb is
    // read first and the slider then put back. Dragging from 10 to 25 sends SB_THUMBTRACK with 25
    // while the bar returns to 10, until the client sets 25 through SetScrollInfo.
    const int thumb = bar->sliderPosition();
    bar->setSliderPosition(bar->value());
    if (code == SB_THUMBTRACK)
        thumbTrack[Index(kind)] = thumb;
    if (client)
        client->OnScroll(kind, code, code == SB_THUMBTRACK ? thumb : 0);
}

// Prepares a bar that is already a child of the frame. The client area must exist by now: it
// filters the bar's wheel events and is the context of the connections, which therefore end when
// it is destroyed.
void CHostWindow::Impl::AttachBar(ScrollBarKind kind, QScrollBar* bar)
{
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setRange(0, 0);
    bar->hide();
    bar->installEventFilter(clientArea);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, clientArea,
                     [this, kind](int action) { OnBarAction(kind, action); });
    QObject::connect(bar, &QAbstractSlider::sliderPressed, clientArea, [this, kind] { OnBarPressed(kind); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, clientArea, [this, kind] { OnBarReleased(kind); });
    bars[Index(kind)] = bar;
}

void CHostWindow::Impl::OnBarPressed(ScrollBarKind kind)
{
    // A press and release without a drag then reports the position the bar already had.
    thumbTrack[Index(kind)] = bars[Index(kind)]->value();
}

void CHostWindow::Impl::OnBarReleased(ScrollBarKind kind)
{
    // The bar itself was put back during the drag, so the final position comes from thumbTrack.
    if (client)
        client->OnScroll(kind, SB_THUMBPOSITION, thumbTrack[Index(kind)]);
}

// ---------------------------------------------------------------------------
// CHostWindow

CHostWindow::CHostWindow(CHostWindowClient* client) : m_impl(std::make_unique<Impl>())
{
    // Impl lives on the heap at a fixed address, which the widgets and the lambdas below hold by
    // reference.
    Impl& impl = *m_impl;
    impl.frame = new platform::HostFrameWidget(impl);
    impl.clientArea = new platform::HostClientWidget(impl, impl.frame);
    for (int i = 0; i < 2; ++i)
        impl.AttachBar(KindOf(i), new QScrollBar(i == 0 ? Qt::Horizontal : Qt::Vertical, impl.frame));
    impl.corner = new QWidget(impl.frame);
    impl.corner->setAutoFillBackground(true);
    impl.corner->hide();
    impl.hoverTimer.setSingleShot(true);
    QObject::connect(&impl.hoverTimer, &QTimer::timeout, impl.clientArea, [&impl] {
        if (!impl.hoverRequested || !impl.mouseInside)
            return;
        // Cleared before the call, so that the client can ask for the next hover from inside this
        // one. One request gives at most one report.
        impl.hoverRequested = false;
        if (impl.client)
            impl.client->OnMouseEvent(MouseHover, {impl.lastMousePoint.x(), impl.lastMousePoint.y()},
                                      CurrentKeyFlags(), 0);
    });
    impl.messages = std::make_unique<CMessageReceiver>([&impl](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return impl.client ? impl.client->OnWindowMessage(message, wParam, lParam) : intptr_t{0};
    });
    impl.frame->resize(100, 100);
    impl.Layout();
    // Set last, so the client gets no calls while it may still be under construction itself. The
    // first size of 100 by 100 is recorded but not reported; the client has to read it.
    impl.client = client;
}

CHostWindow::~CHostWindow()
{
    Impl& impl = *m_impl;
    // Deleting widgets can still raise focus and leave events; with no client they end here.
    impl.client = nullptr;
    impl.messages.reset();
    impl.hoverTimer.stop();
    // The frame is already gone if an owner window deleted it, and its children went with it.
    if (!impl.frame)
        return;
    // Closing the window takes the focus from an open edit; its owner must
    // not hear of that from a window that is going.
    for (platform::InPlaceLineEdit* edit : impl.clientArea->findChildren<platform::InPlaceLineEdit*>())
        edit->Detach();
    // Deletes the client area, the bars and the corner too, as children of the frame.
    delete impl.frame.data();
}

// Takes effect for the next event. A new client is not told the present size, and null silences
// the window.
void CHostWindow::SetClient(CHostWindowClient* client)
{
    m_impl->client = client;
}

CHostWindowClient* CHostWindow::GetClient() const
{
    return m_impl->client;
}

void CHostWindow::SetWindowSize(int width, int height)
{
    m_impl->frame->resize(std::max(width, 0), std::max(height, 0));
    // Qt holds back the resize event of a hidden window until it is shown; laying out here makes
    // the client size right at once.
    m_impl->Layout();
}

void CHostWindow::SetWindowPosition(int x, int y)
{
    m_impl->frame->move(x, y);
}

void CHostWindow::Show()
{
    m_impl->frame->show();
}

void CHostWindow::Hide()
{
    m_impl->frame->hide();
}

bool CHostWindow::IsVisible() const
{
    return m_impl->frame->isVisible();
}

void CHostWindow::BringToTop()
{
    m_impl->frame->raise();
    m_impl->frame->activateWindow();
}

void CHostWindow::SetWindowTitle(const CString& title)
{
    m_impl->frame->setWindowTitle(QString::fromStdWString(title));
}

CString CHostWindow::GetWindowTitle() const
{
    return m_impl->frame->windowTitle().toStdWString();
}

void CHostWindow::SetMinimumWindowSize(int width, int height)
{
    m_impl->frame->setMinimumSize(std::max(width, 0), std::max(height, 0));
}

// An empty handler brings back Qt's default, where closing hides the window.
void CHostWindow::SetCloseHandler(std::function<void()> handler)
{
    m_impl->closeHandler = std::move(handler);
}

int CHostWindow::GetClientWidth() const
{
    return m_impl->clientArea->width();
}

int CHostWindow::GetClientHeight() const
{
    return m_impl->clientArea->height();
}

CWindowRect CHostWindow::GetClientRect() const
{
    return {0, 0, GetClientWidth(), GetClientHeight()};
}

void CHostWindow::InvalidateRect(const CWindowRect& rect)
{
    if (rect.IsEmpty())
        return;
    // Clipped to the client area, so that pending never holds pixels that no paint could clear.
    const QRect r = QRect(rect.left, rect.top, rect.Width(), rect.Height()) & m_impl->clientArea->rect();
    if (r.isEmpty())
        return;
    // Qt does not reveal what it has yet to paint, so the area is also recorded here for
    // UpdateNow.
    m_impl->pending += r;
    m_impl->clientArea->update(r);
}

void CHostWindow::InvalidateAll()
{
    InvalidateRect(GetClientRect());
}

void CHostWindow::UpdateNow()
{
    if (m_impl->pending.isEmpty())
        return;
    // Paints before returning, through paintEvent, which takes the area out of pending. A hidden
    // window paints nothing and keeps the area.
    m_impl->clientArea->repaint(m_impl->pending);
}

void CHostWindow::SetFocus()
{
    m_impl->clientArea->setFocus(Qt::OtherFocusReason);
}

bool CHostWindow::HasFocus() const
{
    return m_impl->clientArea->hasFocus();
}

namespace {

// An edit box is known by its object name, the control id in decimal, so id 12 looks for "12".
// Returns null if there is none.
platform::InPlaceLineEdit* FindEditBox(const CHostWindow::Impl& impl, int controlId)
{
    const QString name = QString::number(controlId);
    for (platform::InPlaceLineEdit* edit : impl.clientArea->findChildren<platform::InPlaceLineEdit*>())
        if (edit->objectName() == name)
            return edit;
    return nullptr;
}

} // namespace

bool CHostWindow::HasEditBox(int controlId) const
{
    return FindEditBox(*m_impl, controlId) != nullptr;
}

bool CHostWindow::SendKeyToEditBox(int controlId, int virtualKey)
{
    platform::InPlaceLineEdit* edit = FindEditBox(*m_impl, controlId);
    const platform::QtKeyStroke stroke = platform::QtKeyFromVirtualKey(virtualKey);
    if (!edit || stroke.key == Qt::Key_unknown)
        return false;
    // sendEvent delivers before it returns, so an event on the stack is enough. The key may end
    // the edit, which is why it is not touched afterwards. The result true means delivered, not
    // acted upon.
    QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &press);
    return true;
}

void CHostWindow::ShowScrollBar(ScrollBarKind bar, bool show)
{
    if (m_impl->shown[Index(bar)] == show)
        return;
    m_impl->shown[Index(bar)] = show;
    // Changes the client's size, so OnSize may run before this returns.
    m_impl->Layout();
}

bool CHostWindow::IsScrollBarShown(ScrollBarKind bar) const
{
    return m_impl->shown[Index(bar)];
}

void CHostWindow::SetScrollInfo(ScrollBarKind kind, const CScrollInfo& info)
{
    CScrollInfo stored = info;
    // Comes first, since std::clamp needs its lower bound no higher than its upper one. A reversed
    // range shrinks to the single position minimum.
    if (stored.maximum < stored.minimum)
        stored.maximum = stored.minimum;
    stored.page = std::clamp(stored.page, 0, stored.maximum - stored.minimum + 1);
    // Needs the clamped page. In a range of 0 to 99, a page of 10 turns position 95 into 90, while
    // a page of 150 becomes 100 and leaves 0 as the sole position.
    stored.position = std::clamp(stored.position, stored.minimum, LastPosition(stored));
    m_impl->info[Index(kind)] = stored;
    QScrollBar* bar = m_impl->bars[Index(kind)];
    // Keeps listeners from seeing the bar between its new range and its new position.
    const QSignalBlocker block(bar);
    bar->setRange(stored.minimum, LastPosition(stored));
    // A step of 0 would make a click beside the thumb do nothing. The stored page stays 0 for
    // GetScrollInfo.
    bar->setPageStep(std::max(stored.page, 1));
    bar->setValue(stored.position);
}

CScrollInfo CHostWindow::GetScrollInfo(ScrollBarKind bar) const
{
    return m_impl->info[Index(bar)];
}

void CHostWindow::RequestHoverReport(int hoverMilliseconds)
{
    m_impl->hoverRequested = true;
    m_impl->hoverTimer.setInterval(std::max(hoverMilliseconds, 1));
    // With the mouse outside, the request waits, and the first move inside starts the timer.
    if (m_impl->mouseInside)
        m_impl->hoverTimer.start();
}

intptr_t CHostWindow::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_impl->messages->SendMessage(message, wParam, lParam);
}

bool CHostWindow::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_impl->messages->PostMessage(message, wParam, lParam);
}
