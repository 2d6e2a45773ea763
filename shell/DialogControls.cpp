/*
 * Makes dialog controls whose object name is their numeric id as text, and a dialog that can
 * refuse to close. The guarded dialog checks the same flag on both ways out, reject and the close
 * event.
 */
#include "shell/DialogControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QString ControlName(int id)
{
    return QString::number(id);
}

QPushButton* AddButton(QBoxLayout* layout, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(ControlName(id));
    // Keeps Enter from pressing whichever button has the focus; a dialog names its default button
    // itself.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

QCheckBox* AddCheckBox(QBoxLayout* layout, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(ControlName(id));
    layout->addWidget(box);
    return box;
}

QLabel* AddPrompt(QBoxLayout* layout, int id, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(ControlName(id));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

#include <QCloseEvent>

void CGuardedDialog::reject()
{
    if (m_closeEnabled)
        QDialog::reject();
}

// The title bar's box arrives here first, and ignoring the event keeps the window open.
void CGuardedDialog::closeEvent(QCloseEvent* event)
{
    if (m_closeEnabled)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
