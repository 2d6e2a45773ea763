/*
 * Declares a modal question whose outcome is kept in two flags that the caller reads after
 * DoModal.
 */
#pragma once
#include <memory>
#include <string>

#include "core/system/MainWindowInterface.h"
#include "shell/ModalDialogHook.h"

class QDialog;
class QLabel;

// "New Snapshot": overwrite the selected snapshot or create a new one.
class CNewSnapshotDlg
{
public:
    explicit CNewSnapshotDlg(const std::string& question);
    ~CNewSnapshotDlg();

    // A hook gets this object and not just the window, so it can call the button handlers
    // directly.
    int DoModal() { return CModalDialogHook<CNewSnapshotDlg>::Run(*this, *m_dialog); }
    // The main window's seam.
    static CMainWindowInterface::ENewSnapshotAnswer Ask(const std::string& question);

    QDialog* GetDialog() const { return m_dialog.get(); }
    bool CreateNew() const { return m_createNew; }
    bool Overwrite() const { return m_overwrite; }

    void OnCreateNew();
    void OnOverwrite();
    void OnCancel();

private:
    std::unique_ptr<QDialog> m_dialog;
    // Cancelling sets neither flag.
    bool m_createNew = false;
    bool m_overwrite = false;
};
