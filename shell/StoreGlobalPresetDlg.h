#pragma once
#include <memory>

#include "shell/ModalDialogHook.h"

class QDialog;
class QLineEdit;
class QSpinBox;

// "Store Global Preset": the number, 1 to 30, at which every device stores
// its current settings. The number changes only through the spin arrows.
class CStoreGlobalPresetDlg
{
public:
    static constexpr int kHighestNumber = 30;

    CStoreGlobalPresetDlg();
    ~CStoreGlobalPresetDlg();

    int DoModal() { return CModalDialogHook<CStoreGlobalPresetDlg>::Run(*this, *m_dialog); }
    // The main window's seam: true on OK, with the number - 1.
    static bool Run(int& presetIndex);

    QDialog* GetDialog() const { return m_dialog.get(); }
    int GetPresetIndex() const { return m_presetIndex; }
    int GetNumber() const;

    void OnInitDialog();
    // delta < 0 is the up arrow.
    void OnDeltaPosSpin(int delta);
    void OnBnClickedOk();
    void OnCancel();

private:
    std::unique_ptr<QDialog> m_dialog;
    QLineEdit* m_edit = nullptr;
    QSpinBox* m_spin = nullptr;
    int m_presetIndex = 0;
};
