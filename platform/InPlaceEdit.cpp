/*
 * Runs a one-line edit as a QLineEdit child of the host's client area. Key presses reach HandleKey
 * before the line edit sees them; Enter, Escape, a key filter's request or a loss of focus lead to
 * End, which calls the handler, sends the message and then disposes of the box. Callbacks may
 * close, reopen or destroy the edit, so the code after them checks the alive token and the box it
 * started with before it touches the state again.
 */
#include "platform/InPlaceEdit.h"

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <algorithm>

#include "platform/HostWindow.h"
#include "platform/QtDrawing.h"
#include "platform/QtHostWindow.h"
#include "platform/QtInput.h"

namespace {

Qt::Alignment ToQtAlignment(EditAlignment alignment)
{
    switch (alignment) {
    case EditAlignment::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case EditAlignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case EditAlignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QFont EditFont(const CString& face, float pointSize)
{
    QFont font;
    const QString family = platform::ResolveFontFamily(QString::fromStdWString(face));
    if (!family.isEmpty())
        font.setFamily(family);
    else
        font.setStyleHint(QFont::SansSerif);
    // Qt refuses sizes of zero or less; such a value leaves the default font's size.
    if (pointSize > 0.0f)
        font.setPointSizeF(pointSize);
    return font;
}

// Text that a key event carries only for editing commands (Backspace,
// Ctrl+V and the like) rather than as typed characters.
bool IsControlText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The edit widget

namespace platform {

InPlaceLineEdit::InPlaceLineEdit(CInPlaceEdit::Impl* owner, QWidget* parent) : QLineEdit(parent), m_owner(owner) {}

InPlaceLineEdit::~InPlaceLineEdit() = default;

// Qt's own event handling turns Tab into a focus move before keyPressEvent is called, so the key
// has to be caught here.
bool InPlaceLineEdit::event(QEvent* event)
{
    // Seen before the line edit's own handling, so that Tab stays a key.
    if (event->type() == QEvent::KeyPress && m_owner && m_owner->HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QLineEdit::event(event);
}

void InPlaceLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The box's own context menu takes the focus only for a moment.
    if (m_owner && event->reason() != Qt::PopupFocusReason)
        m_owner->End(true);
}

} // namespace platform

// ---------------------------------------------------------------------------
// The edit's state

bool CInPlaceEdit::Impl::HandleKey(QKeyEvent* event)
{
    const int virtualKey = platform::VirtualKeyFromQt(event->key(), event->modifiers());
    // The shared token outlives the Impl, so it can still be read after a filter has destroyed the
    // edit.
    const std::shared_ptr<bool> token = alive;
    const QPointer<platform::InPlaceLineEdit> box = widget;
    if (virtualKey != 0 && keyFilter) {
        // A copy is called, because the filter may replace keyFilter or destroy its owner while it
        // runs.
        const auto filter = keyFilter;
        const bool close = filter(virtualKey, platform::KeyFlagsFromQt(Qt::NoButton, event->modifiers()));
        // The token is tested first: once it is false, widget is gone too. Answering true keeps
        // the key from a box that was closed meanwhile.
        if (!*token || widget != box)
            return true;
        if (close) {
            End(true);
            return true;
        }
    }
    switch (virtualKey) {
    case VK_RETURN:
        End(true);
        return true;
    case VK_ESCAPE:
        End(false);
        return true;
    // Swallowed, since a focus move would commit the edit.
    case VK_TAB:
        return true;
    default:
        break;
    }
    const QString text = event->text();
    if (!charFilter || text.isEmpty() || IsControlText(text))
        return false;
    const auto filter = charFilter;
    QString kept;
    // Whole code points are filtered, so a surrogate pair is not judged as two halves.
    for (char32_t c : text.toUcs4())
        if (filter(static_cast<wchar_t>(c)))
            kept += QString::fromUcs4(&c, 1);
    if (!*token || widget != box)
        return true;
    // Untouched text takes the line edit's normal path. With a digits-only filter, "1a" inserts
    // just "1" here, while "a" inserts nothing and is still consumed.
    if (kept == text)
        return false;
    if (!kept.isEmpty())
        box->insert(kept);
    return true;
}

void CInPlaceEdit::Impl::End(bool commit)
{
    // A handler that moves the focus re-enters here through focusOutEvent; the ending flag makes
    // that second call do nothing.
    if (!widget || ending)
        return;
    ending = true;
    const std::shared_ptr<bool> token = alive;
    const QPointer<platform::InPlaceLineEdit> box = widget;
    if (endHandler) {
        const auto handler = endHandler;
        handler(commit);
        // A handler that closed or reopened the box has changed widget, so neither the message nor
        // Dispose may follow and hit the new box.
        if (!*token || widget != box)
            return;
    }
    if (sendsEndMessage && hostArea) {
        host->SendMessage(UWM_END_INPLACE_EDIT, commit ? 1 : 0, 0);
        if (!*token || widget != box)
            return;
    }
    Dispose();
}

void CInPlaceEdit::Impl::Dispose()
{
    // The state is cleared before the box is touched: a focus loss caused by setFocus or hide
    // below then finds no widget in End and cannot commit.
    platform::InPlaceLineEdit* box = widget;
    widget = nullptr;
    ending = false;
    if (!box)
        return;
    box->Detach();
    // The box lives until the event loop deletes it; without its name, a search by control id no
    // longer finds it.
    box->setObjectName(QString());
    // Keys typed next go to the panel, as before the box opened.
    if (box->hasFocus() && hostArea)
        hostArea->setFocus(Qt::OtherFocusReason);
    box->hide();
    // Later: this may run inside the box's own key or focus handler.
    box->deleteLater();
}

// ---------------------------------------------------------------------------
// CInPlaceEdit

CInPlaceEdit::CInPlaceEdit() : m_impl(std::make_unique<Impl>()) {}

// The token falls first, so that an End or HandleKey still on the stack returns without using the
// destroyed Impl.
CInPlaceEdit::~CInPlaceEdit()
{
    *m_impl->alive = false;
    m_impl->Dispose();
}

bool CInPlaceEdit::Open(CHostWindow& host, const CInPlaceEditOptions& options)
{
    Impl& impl = *m_impl;
    if (impl.widget && !impl.ending)
        return false;
    impl.Dispose(); // opened again from inside its own ending
    platform::HostClientWidget* parent = host.GetImpl().clientArea;
    auto* box = new platform::InPlaceLineEdit(&impl, parent);
    box->setObjectName(QString::number(options.controlId));
    box->setGeometry(options.rect.left, options.rect.top, std::max(options.rect.Width(), 0),
                     std::max(options.rect.Height(), 0));
    box->setAlignment(ToQtAlignment(options.alignment));
    box->setFont(EditFont(options.fontFace, options.pointSize));
    if (options.masked)
        box->setEchoMode(QLineEdit::Password);
    if (options.maxLength > 0)
        box->setMaxLength(options.maxLength);
    // Set after the limit, which cuts it: with maxLength 3, "12345" becomes "123". The character
    // filter does not see this text.
    box->setText(QString::fromStdWString(options.text));
    // Stored before the focus moves, since focus changes can run other code at once.
    impl.widget = box;
    impl.host = &host;
    impl.hostArea = parent;
    impl.controlId = options.controlId;
    box->show();
    box->selectAll();
    box->setFocus(Qt::OtherFocusReason);
    return true;
}

bool CInPlaceEdit::IsOpen() const
{
    // Already false while an ending runs, although the text can still be read then.
    return m_impl->widget && !m_impl->ending;
}

void CInPlaceEdit::Close()
{
    m_impl->Dispose();
}

CString CInPlaceEdit::GetWindowText() const
{
    return m_impl->widget ? m_impl->widget->text().toStdWString() : CString();
}

void CInPlaceEdit::SetWindowText(const CString& text)
{
    if (m_impl->widget)
        m_impl->widget->setText(QString::fromStdWString(text));
}

int CInPlaceEdit::GetControlId() const
{
    // Keeps the last opened box's id after that box has closed.
    return m_impl->controlId;
}

void CInPlaceEdit::SetCharFilter(std::function<bool(wchar_t)> filter)
{
    m_impl->charFilter = std::move(filter);
}

void CInPlaceEdit::SetKeyFilter(std::function<bool(int, unsigned)> filter)
{
    m_impl->keyFilter = std::move(filter);
}

void CInPlaceEdit::SetEndHandler(std::function<void(bool)> handler)
{
    m_impl->endHandler = std::move(handler);
}

void CInPlaceEdit::SetSendsEndMessage(bool send)
{
    m_impl->sendsEndMessage = send;
}
