/*
 * Builds a Qt widget for each control of a page model and keeps the two in step. The constructor
 * places the widgets once, from dialog units; Show then copies text, ticks, visibility, enabling
 * and items from the model and must run for later model changes to appear. User input goes the
 * other way: edits and combos write straight to the model, while clicks also call the changed
 * callback so that the owner can refresh the page.
 */
#include "devices/shared/WizardPageWidgets.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "devices/shared/WizardPage.h"
#include "shell/DialogControls.h"

namespace {

// Dialog units to pixels: a quarter of the letters' mean width across, an
// eighth of the font's height down.
struct SDialogUnits {
    // The 52 letters' width over 26 is twice the mean width, and adding 1 before halving rounds
    // it. A width of 364 gives 14, then 15 / 2 = 7. Neither base falls below 1.
    explicit SDialogUnits(const QFont& font)
    {
        const QFontMetrics metrics(font);
        const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        baseX = std::max(1, (letters / 26 + 1) / 2);
        baseY = std::max(1, metrics.height());
    }
    QRect Rect(const SWizardControl& c) const
    {
        // Multiplying before dividing keeps the fraction until the end: 50 units at a base of 7
        // give 350 / 4 = 87 pixels. Sizes are at least 1 pixel.
        return QRect(c.x * baseX / 4, c.y * baseY / 8, std::max(1, c.width * baseX / 4),
                     std::max(1, c.height * baseY / 8));
    }
    int baseX;
    int baseY;
};

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

} // namespace

CWizardPageWidgets::CWizardPageWidgets(CWizardPage& model, std::function<void()> changed)
    : m_model(model), m_changed(std::move(changed))
{
    m_widget = std::make_unique<QWidget>();
    m_widget->setObjectName(ControlName(m_model.GetResourceId()));
    const SDialogUnits units(m_widget->font());
    int right = 0;
    int bottom = 0;
    for (const SWizardControl& c : m_model.GetControls()) {
        QWidget* widget = Create(c);
        widget->setObjectName(ControlName(c.id));
        widget->setGeometry(units.Rect(c));
        // Hidden controls count too, so the page keeps its size when they are shown later.
        right = std::max(right, widget->geometry().right());
        bottom = std::max(bottom, widget->geometry().bottom());
        m_controls[c.id] = widget;
    }
    m_widget->setMinimumSize(right + 8, bottom + 8);
}

QWidget* CWizardPageWidgets::Create(const SWizardControl& c)
{
    QWidget* parent = m_widget.get();
    CWizardPage* model = &m_model;
    const int id = c.id;
    switch (c.kind) {
    case EWizardControl::Radio: {
        auto* radio = new QRadioButton(Text(c.text), parent);
        // The model keeps the one ticked radio.
        radio->setAutoExclusive(false);
        // The clicked signal comes from the user's action and not from setChecked, so Show can set
        // ticks without running the page's command.
        QObject::connect(radio, &QRadioButton::clicked, parent, [this, model, id] { Clicked(model, id); });
        return radio;
    }
    case EWizardControl::CheckBox: {
        auto* box = new QCheckBox(Text(c.text), parent);
        QObject::connect(box, &QCheckBox::clicked, parent, [this, model, id] { Clicked(model, id); });
        return box;
    }
    case EWizardControl::PushButton: {
        auto* button = new QPushButton(Text(c.text), parent);
        // Qt makes push buttons in a dialog auto-default; turned off, Enter stays with the
        // dialog's own default button.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, parent, [this, model, id] { Clicked(model, id); });
        return button;
    }
    case EWizardControl::Edit: {
        auto* edit = new QLineEdit(parent);
        // Unlike textChanged, textEdited stays silent on setText, so only typing is written back.
        // No refresh follows, so nothing else on the page changes with it.
        QObject::connect(edit, &QLineEdit::textEdited, parent, [model, id](const QString& text) {
            model->SetText(id, text.toStdString());
        });
        return edit;
    }
    case EWizardControl::Combo: {
        auto* combo = new QComboBox(parent);
        QObject::connect(combo, &QComboBox::activated, parent, [model, id](int index) { model->Select(id, index); });
        return combo;
    }
    case EWizardControl::Label:
        break;
    }
    return new QLabel(Text(c.text), parent);
}

// Qt has already toggled the clicked widget, but the model decides the final state; the callback,
// when set, lets the owner bring the widgets back in line with it.
void CWizardPageWidgets::Clicked(CWizardPage* model, int id)
{
    // The click's own toggle is the model's to make.
    model->Click(id);
    if (m_changed)
        m_changed();
}

void CWizardPageWidgets::Show()
{
    for (const SWizardControl& c : m_model.GetControls()) {
        QWidget* widget = m_controls[c.id];
        // Keeps the widget from signalling while it takes over the model's state.
        const QSignalBlocker blocker(widget);
        widget->setVisible(c.shown);
        widget->setEnabled(c.enabled);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(Text(c.text));
            // Push buttons are not checkable, so only radios and check boxes take a tick.
            if (c.kind != EWizardControl::PushButton)
                button->setChecked(c.checked);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(Text(c.text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            ShowEdit(*edit, c);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            ShowCombo(*combo, c);
        }
    }
}

void CWizardPageWidgets::ShowEdit(QLineEdit& edit, const SWizardControl& c)
{
    // The validator is made once, on the first pass that finds a character set, and belongs to the
    // edit. Escaping makes each character literal inside the brackets: a set of "0-9" allows 0,
    // the hyphen and 9, not the digits between.
    if (!c.validCharacters.empty() && !edit.validator()) {
        const QString allowed = QRegularExpression::escape(Text(c.validCharacters));
        edit.setValidator(new QRegularExpressionValidator(QRegularExpression("[" + allowed + "]*"), &edit));
    }
    // Setting the text moves the cursor to the end, so equal text is left alone.
    if (edit.text() != Text(c.text))
        edit.setText(Text(c.text));
}

void CWizardPageWidgets::ShowCombo(QComboBox& combo, const SWizardControl& c)
{
    // The list is refilled only when the number of items differs.
    if (combo.count() != static_cast<int>(c.items.size())) {
        combo.clear();
        for (const auto& [caption, data] : c.items)
            combo.addItem(Text(caption), data);
    }
    // Needed after a refill too, since Qt selects the first item added to an empty combo; -1 shows
    // none.
    combo.setCurrentIndex(c.selection);
}
