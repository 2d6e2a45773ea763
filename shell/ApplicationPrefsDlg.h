#pragma once
#include <functional>
#include <memory>

#include "core/system/AppPreferences.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QRadioButton;

// "Application Preferences": the settings of a preferences copy, each control
// named by its id so that tests find it. Save reads the controls back into
// the copy; Cancel drops it. The placement is never touched.
class CApplicationPrefsDlg
{
public:
    // Without an address to check for updates at, the automatic check is
    // shown off and cannot be changed; its setting is kept as it was.
    explicit CApplicationPrefsDlg(const CAppPreferences& preferences, bool updateAddressSet = true);
    ~CApplicationPrefsDlg();
    CApplicationPrefsDlg(const CApplicationPrefsDlg&) = delete;
    CApplicationPrefsDlg& operator=(const CApplicationPrefsDlg&) = delete;

    // IDOK after Save, IDCANCEL otherwise. While a hook is set it runs in
    // place of the modal loop, on the filled dialog, and its answer is the
    // result; nothing is shown.
    int DoModal();
    using ModalHook = std::function<int(CApplicationPrefsDlg&)>;
    // Returns the hook that was set before.
    static ModalHook SetModalHook(ModalHook hook);

    const CAppPreferences& GetPreferences() const { return m_preferences; }
    QDialog* GetDialog() const { return m_dialog.get(); }

    void OnInitDialog();
    void OnBnClickedAutosave();
    void OnBnClickedOk();
    void OnBnClickedCancel();

private:
    CAppPreferences m_preferences;
    const bool m_updateAddressSet;
    std::unique_ptr<QDialog> m_dialog;
    QCheckBox* m_loadLastFile = nullptr;
    QCheckBox* m_autosave = nullptr;
    QComboBox* m_autosaveMinutes = nullptr;
    QCheckBox* m_checkForUpdates = nullptr;
    QCheckBox* m_qAsBandwidth = nullptr;
    QCheckBox* m_textBoxesAsFaders = nullptr;
    QCheckBox* m_showFirControls = nullptr;
    QCheckBox* m_showGlobalMute = nullptr;
    QRadioButton* m_delayUnits[3] = {};
    QRadioButton* m_goOnline[3] = {};
};
