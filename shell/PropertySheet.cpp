/*
 * Runs tabbed pages above a row of buttons and passes what happens to handlers that the owner
 * sets. OK asks its handler whether the sheet may close, while Cancel and closing the window both
 * go through reject, which tells the cancel handler first. For its lifetime the sheet is an event
 * filter on the application, which is how it gets key presses ahead of its controls.
 */
#include "shell/PropertySheet.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "platform/MessageBox.h"
#include "shell/DialogControls.h"

CPropertySheet::CPropertySheet(const QString& caption, bool applyButton)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget;
    layout->addWidget(m_tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    // Apply is not connected here; GetApplyButton hands it out for that, and answers null without
    // it.
    if (applyButton)
        m_apply = AddButton(buttons, kApplyNowId, "Apply");
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Adding the first page or removing the current one also changes the current index; the flag
    // keeps that from the handler. The index is -1 when no page is left.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_changingPages && m_pageChanged && index >= 0)
            m_pageChanged(index);
    });
    // Key presses reach the focused control first; the application's filter
    // sees them before it does.
    if (qApp)
        qApp->installEventFilter(this);
}

CPropertySheet::~CPropertySheet()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void CPropertySheet::AddPage(QWidget* page, const QString& title)
{
    m_changingPages = true;
    m_tabs->addTab(page, title);
    m_changingPages = false;
}

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    m_changingPages = true;
    QWidget* page = m_tabs->widget(index);
    m_tabs->removeTab(index);
    // Out of the tab widget's hands, so that it is not deleted with the sheet.
    page->setParent(nullptr);
    m_changingPages = false;
}

int CPropertySheet::GetPageCount() const
{
    return m_tabs->count();
}

QWidget* CPropertySheet::GetPage(int index) const
{
    return m_tabs->widget(index);
}

int CPropertySheet::GetActiveIndex() const
{
    return m_tabs->currentIndex();
}

void CPropertySheet::SetActivePage(int index)
{
    m_tabs->setCurrentIndex(index);
}

void CPropertySheet::OnOK()
{
    if (!m_okHandler || m_okHandler())
        done(QDialog::Accepted);
}

void CPropertySheet::reject()
{
    if (m_cancelHandler)
        m_cancelHandler();
    QDialog::reject();
}

bool CPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_keyFilter) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The events of the whole application pass through here, so keys meant for other windows
        // must not reach the key filter.
        if (widget && (widget == this || isAncestorOf(widget)) &&
            m_keyFilter(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
