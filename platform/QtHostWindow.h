#pragma once
// The Qt side of host windows and in-place edits. Only platform sources (and
// the tests that drive these windows) include this header; it brings Qt in.
#include <QLineEdit>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/HostWindow.h"
#include "platform/InPlaceEdit.h"
#include "platform/MessageReceiver.h"
#include "platform/PaintTarget.h"

class QHelpEvent;
class QPainter;

namespace platform {
class HostFrameWidget;
class HostClientWidget;
class InPlaceLineEdit;
} // namespace platform

struct CPaintTarget::Impl {
    QPainter& painter;
    QRegion copied; // what the copies replaced
};

struct CHostWindow::Impl {
    CHostWindowClient* client = nullptr;
    std::unique_ptr<CMessageReceiver> messages;
    QPointer<platform::HostFrameWidget> frame;
    platform::HostClientWidget* clientArea = nullptr;
    QScrollBar* bars[2] = {nullptr, nullptr}; // by ScrollBarKind
    QWidget* corner = nullptr;
    CScrollInfo info[2];
    bool shown[2] = {false, false};
    int thumbTrack[2] = {0, 0};
    QSize reportedSize{-1, -1};
    QRegion pending;
    int wheelRemainder = 0;
    QTimer hoverTimer;
    bool hoverRequested = false;
    bool mouseInside = false;
    QPoint lastMousePoint;
    std::function<void()> closeHandler;

    void Layout();
    void AttachBar(ScrollBarKind kind, QScrollBar* bar);
    void OnBarAction(ScrollBarKind bar, int action);
    void OnBarPressed(ScrollBarKind bar);
    void OnBarReleased(ScrollBarKind bar);
};

struct CInPlaceEdit::Impl {
    QPointer<platform::InPlaceLineEdit> widget;
    CHostWindow* host = nullptr; // valid while the widget is
    QPointer<platform::HostClientWidget> hostArea;
    int controlId = 0;
    bool ending = false;
    bool sendsEndMessage = true;
    std::function<bool(wchar_t)> charFilter;
    std::function<bool(int, unsigned)> keyFilter;
    std::function<void(bool)> endHandler;
    // Cleared when the object goes, so that code resumed after a callback
    // can tell that it must not touch it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    // True when the key was used up (also when a callback closed the box).
    bool HandleKey(QKeyEvent* event);
    void End(bool commit);
    void Dispose();
};

namespace platform {

// The window: the client area and the scroll bars beside it.
class HostFrameWidget : public QWidget
{
public:
    explicit HostFrameWidget(CHostWindow::Impl& impl);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CHostWindow::Impl& m_impl;
};

// The client area: paints through the client and turns Qt's input into the
// client's events.
class HostClientWidget : public QWidget
{
public:
    HostClientWidget(CHostWindow::Impl& impl, QWidget* parent);

    void ForwardWheel(QPoint point, int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Mouse(int code, const QMouseEvent* event);
    void ShowToolTip(const QHelpEvent* event);

    CHostWindow::Impl& m_impl;
};

class InPlaceLineEdit : public QLineEdit
{
public:
    InPlaceLineEdit(CInPlaceEdit::Impl* owner, QWidget* parent);
    ~InPlaceLineEdit() override;
    // From now on the box tells its owner nothing.
    void Detach() { m_owner = nullptr; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CInPlaceEdit::Impl* m_owner;
};

// The widgets behind a host window, for the platform's own windows that
// embed one and for tests that drive it.
QWidget* FrameWidget(CHostWindow& host);
QWidget* ClientWidget(CHostWindow& host);
QScrollBar* ScrollBarWidget(CHostWindow& host, ScrollBarKind bar);
// Puts a bar of the caller's in place of the window's own (which goes); the
// window drives it as it did the old one and lays it out as thick as its
// size hint says.
void ReplaceScrollBar(CHostWindow& host, ScrollBarKind kind, QScrollBar* bar);
// Likewise the square between the two bars.
void ReplaceScrollCorner(CHostWindow& host, QWidget* corner);
// The window becomes owner's: still a window of its own, kept above owner,
// and never what keeps the program running once owner has closed. Set before
// the window shows; the host window must go before owner does.
void SetOwnerWindow(CHostWindow& host, QWidget* owner);

} // namespace platform
