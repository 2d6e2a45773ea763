/*
 * Builds the FIR configuration dialog in code and ties its widgets to CFirConfigModel through
 * numeric control ids. A click goes to the model first, then UpdateControls reads enabled states,
 * ticks and texts back for the controls in m_controls, so the model decides what is shown. OnOK
 * closes the dialog only when the model agrees.
 */
#include "devices/proc4x8/SelvaFIRConfigDlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "devices/proc4x8/Processor4x8Dialogs.h"
#include "shell/DialogControls.h"

namespace {

using M = CFirConfigModel;

struct SRadio {
    int id;
    const char* caption;
};

constexpr SRadio kRadios[] = {
    {M::kNotUsedRadio, "Not Used"},
    {M::kTwoChannelRadio, "2 Channel (1024 taps)"},
    {M::kFourChannelRadio, "4 Channel (512 taps)"},
    {M::kEightChannelRadio, "8 Channel (256 taps)"},
};

// Names the widget after its id and returns it with its own type, so that creating and naming fit
// in one expression. The id is later recovered from this name, both when m_controls is filled and
// by findChild in OnInitDialog.
template <class T>
T* Named(T* widget, int id)
{
    widget->setObjectName(ControlName(id));
    return widget;
}

} // namespace

CSelvaFIRConfigDlg::CSelvaFIRConfigDlg(CProcessor4x8Device& device)
    : m_model(device), m_dialog(std::make_unique<QDialog>())
{
    QDialog* dialog = m_dialog.get();
    dialog->setObjectName(ControlName(kDialogId));
    dialog->setWindowTitle(QStringLiteral("FIR Configuration"));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(QStringLiteral("FIR Mode")));
    for (const SRadio& radio : kRadios) {
        auto* button = Named(new QRadioButton(QString::fromUtf8(radio.caption)), radio.id);
        layout->addWidget(button);
        m_controls.emplace_back(radio.id, button);
        // Qt emits clicked for user actions but not for setChecked, so UpdateControls can set the
        // buttons without coming back into these handlers.
        QObject::connect(button, &QRadioButton::clicked, dialog, [this, id = radio.id] {
            m_model.OnFirModeChanged(id);
            UpdateControls();
        });
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Enable")), 0, 1);
    auto* loadedLabel = new QLabel(QStringLiteral("Coefficients\nLoaded"));
    loadedLabel->setAlignment(Qt::AlignCenter);
    // Spans columns 2 and 3, above both the Load button and the loaded box.
    grid->addWidget(loadedLabel, 0, 2, 1, 2);
    for (int k = 0; k < M::kOutputs; ++k) {
        // Row 0 holds the headings.
        const int row = k + 1;
        auto* name = Named(new QLabel, M::kFirstChannelName + k);
        auto* enable = Named(new QCheckBox, M::kFirstEnableBox + k);
        auto* load = Named(new QPushButton(QStringLiteral("Load")), M::kFirstLoadButton + k);
        // Push buttons in a QDialog are auto-default. Without this, Enter on a focused Load button
        // would press it instead of the dialog's default button.
        load->setAutoDefault(false);
        auto* loaded = Named(new QCheckBox, M::kFirstLoadedBox + k);
        auto* file = Named(new QLabel, M::kFirstFileName + k);
        grid->addWidget(name, row, 0);
        grid->addWidget(enable, row, 1);
        grid->addWidget(load, row, 2);
        grid->addWidget(loaded, row, 3);
        grid->addWidget(file, row, 4);
        // The name label is left out because its text is set once, in OnInitDialog. The casts give
        // the braced list a single element type, and toInt relies on ControlName writing the id as
        // a plain decimal number.
        for (QWidget* w : {static_cast<QWidget*>(enable), static_cast<QWidget*>(load), static_cast<QWidget*>(loaded),
                           static_cast<QWidget*>(file)})
            m_controls.emplace_back(w->objectName().toInt(), w);
        QObject::connect(enable, &QCheckBox::clicked, dialog, [this, id = M::kFirstEnableBox + k](bool ticked) {
            m_model.OnEnableChanged(id, ticked);
            UpdateControls();
        });
        QObject::connect(load, &QPushButton::clicked, dialog, [this, id = M::kFirstLoadButton + k] {
            m_model.OnLoadClicked(id);
            UpdateControls();
        });
    }
    // Attaching the grid makes the dialog the parent of the widgets in it, so they live as long as
    // m_dialog and the raw pointers in m_controls stay valid that long.
    layout->addLayout(grid);
    auto* automatic = Named(new QCheckBox(QStringLiteral("Apply automatic delay compensation")), M::kAutoDelayBox);
    layout->addWidget(automatic);
    m_controls.emplace_back(M::kAutoDelayBox, automatic);
    QObject::connect(automatic, &QCheckBox::clicked, dialog, [this](bool ticked) {
        m_model.OnAutoDelayCompensationClicked(ticked);
        UpdateControls();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    QPushButton* ok = AddButton(buttons, IDOK, "Load");
    ok->setDefault(true);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, dialog, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [this] { OnCancel(); });
    // Has to come last: it walks m_controls and looks the name labels up among the dialog's
    // children.
    OnInitDialog();
}

// Defined here because the header only declares QDialog, and unique_ptr needs the complete type to
// delete it.
CSelvaFIRConfigDlg::~CSelvaFIRConfigDlg() = default;

void CSelvaFIRConfigDlg::OnInitDialog()
{
    UpdateControls();
    for (int k = 0; k < M::kOutputs; ++k)
        if (auto* name = m_dialog->findChild<QLabel*>(ControlName(M::kFirstChannelName + k)))
            name->setText(QString::fromStdString(m_model.GetText(M::kFirstChannelName + k)));
}

void CSelvaFIRConfigDlg::UpdateControls()
{
    for (const auto& [id, widget] : m_controls) {
        widget->setEnabled(m_model.IsEnabled(id));
        // The Load buttons are not checkable and are not labels, so only their enabled state
        // changes. Qt ignores unticking the checked radio button of a group; ticking the new one
        // is what clears it.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
            button->setChecked(m_model.IsChecked(id));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(QString::fromStdString(m_model.GetText(id)));
    }
}

void CSelvaFIRConfigDlg::OnOK()
{
    // A refusal from the model leaves the dialog open with its state unchanged here.
    if (m_model.OnOK())
        m_dialog->done(QDialog::Accepted);
}

void CSelvaFIRConfigDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}

void RunFirConfigDialog(CProcessor4x8Device& device)
{
    // The modal result is not used: the model's OnOK has already run when an accepted dialog
    // closes.
    CSelvaFIRConfigDlg dialog(device);
    dialog.DoModal();
}
