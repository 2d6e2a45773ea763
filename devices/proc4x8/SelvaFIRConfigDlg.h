#pragma once
#include <memory>
#include <vector>

#include "devices/proc4x8/FirConfigModel.h"
#include "shell/ModalDialogHook.h"

class CProcessor4x8Device;
class QDialog;
class QWidget;

// "FIR Configuration": the widgets over the model, each named by its id,
// brought up to date from the model after every handler.
class CSelvaFIRConfigDlg
{
public:
    static constexpr int kDialogId = 1675;

    explicit CSelvaFIRConfigDlg(CProcessor4x8Device& device);
    ~CSelvaFIRConfigDlg();

    int DoModal() { return CModalDialogHook<CSelvaFIRConfigDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    CFirConfigModel& GetModel() { return m_model; }

    void OnInitDialog();
    void UpdateControls();
    void OnOK();
    void OnCancel();

private:
    CFirConfigModel m_model;
    std::unique_ptr<QDialog> m_dialog;
    // Every control the model answers for.
    std::vector<std::pair<int, QWidget*>> m_controls;
};
