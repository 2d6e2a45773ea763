/*
 * Asks for a preset number with a modal Qt dialog built in code. The number is kept as the text of
 * a read-only line, and an arrow click travels from the spin box's signal through the delta
 * handler back into that text. OK turns the text into a zero-based index, asks for confirmation
 * and ends the dialog with the answer, which the static entry point hands to its caller.
 */
#include "shell/StoreGlobalPresetDlg.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <boost/format.hpp>

#include "core/codec/TextHelpers.h"
#include "shell/DialogControls.h"

namespace {

// The spin box is only the arrows: its own value never shows and is set back
// to the middle after every step, so both arrows always step.
constexpr int kSpinMiddle = 50;

} // namespace

CStoreGlobalPresetDlg::CStoreGlobalPresetDlg() : m_dialog(std::make_unique<QDialog>())
{
    m_dialog->setObjectName(ControlName(347));
    m_dialog->setWindowTitle(QStringLiteral("Store Global Preset"));
    auto* layout = new QVBoxLayout(m_dialog.get());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Store global preset at number")));
    m_edit = new QLineEdit;
    m_edit->setObjectName(ControlName(1404));
    m_edit->setReadOnly(true);
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0123456789]*")), m_edit));
    row->addWidget(m_edit);
    m_spin = new QSpinBox;
    m_spin->setObjectName(ControlName(1405));
    m_spin->setRange(0, 2 * kSpinMiddle);
    m_spin->setValue(kSpinMiddle);
    // As wide as it is high, so little more than the arrows is left to see.
    m_spin->setFixedWidth(m_spin->sizeHint().height());
    m_spin->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    row->addWidget(m_spin);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* ok = AddButton(buttons, IDOK, "OK");
    ok->setDefault(true);
    QPushButton* cancel = AddButton(buttons, IDCANCEL, "Cancel");
    layout->addLayout(buttons);
    QObject::connect(m_spin, &QSpinBox::valueChanged, m_dialog.get(), [this](int value) {
        if (value == kSpinMiddle)
            return;
        // The up arrow raises the spin's value; the handler takes it as a
        // negative delta, as the arrows' own convention has it.
        OnDeltaPosSpin(kSpinMiddle - value);
        // Setting the middle value back would emit valueChanged again, so the signal is held off
        // while it happens.
        const QSignalBlocker block(m_spin);
        m_spin->setValue(kSpinMiddle);
    });
    QObject::connect(ok, &QPushButton::clicked, m_dialog.get(), [this] { OnBnClickedOk(); });
    QObject::connect(cancel, &QPushButton::clicked, m_dialog.get(), [this] { OnCancel(); });
    // Comes last because it writes into m_edit, which must exist by then.
    OnInitDialog();
}

CStoreGlobalPresetDlg::~CStoreGlobalPresetDlg() = default;

bool CStoreGlobalPresetDlg::Run(int& presetIndex)
{
    CStoreGlobalPresetDlg dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    // Reached on OK alone; after a cancel the caller's presetIndex keeps its old value.
    presetIndex = dialog.GetPresetIndex();
    return true;
}

int CStoreGlobalPresetDlg::GetNumber() const
{
    return m_edit->text().toInt();
}

void CStoreGlobalPresetDlg::OnInitDialog()
{
    m_edit->setText(QString::number(kHighestNumber));
}

void CStoreGlobalPresetDlg::OnDeltaPosSpin(int delta)
{
    // Only the sign of delta counts: a spin going from 50 to 51 gives -1 and turns 12 into 13, and
    // a larger jump also moves by one. At 30 the up arrow and at 1 the down arrow leave the number
    // as it is.
    int number = GetNumber();
    if (delta < 0 && number < kHighestNumber)
        ++number;
    else if (delta > 0 && number > 1)
        --number;
    m_edit->setText(QString::number(number));
}

void CStoreGlobalPresetDlg::OnBnClickedOk()
{
    const int number = GetNumber();
    // Number 30 becomes index 29. It is stored before the question is asked, but Run reads it only
    // after an accepted dialog.
    m_presetIndex = number - 1;
    SMessageBox box;
    box.text = Utf8ToCString((boost::format("This will erase all presets at number %d, OK?") % number).str());
    box.buttons = EMessageBoxButtons::OkCancel;
    // Declining the question closes the whole dialog as cancelled; it does not lead back to the
    // number.
    m_dialog->done(ShowMessageBox(box) == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

void CStoreGlobalPresetDlg::OnCancel()
{
    m_dialog->done(QDialog::Rejected);
}
