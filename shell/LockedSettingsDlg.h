#pragma once
#include <memory>
#include <string>

#include "shell/LockedSettingsInterface.h"
#include "shell/ModalDialogHook.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QPushButton;

// "Create Locked Settings": which parameters of each output a locked preset
// file fixes, and the password that protects it. The family's copies change
// in place; the password stays in memory only.
class CLockedSettingsDlg
{
public:
    static constexpr int kOutputs = 8;
    static constexpr int kBands = 16;
    // The lock boxes by their ids.
    enum ELockBox { Limiter, Delay, Phase, Mute, Gain, HighPass, LowPass, BandGain, LockBoxCount };

    explicit CLockedSettingsDlg(CLockedSettingsInterface& settings);
    ~CLockedSettingsDlg();

    int DoModal() { return CModalDialogHook<CLockedSettingsDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    std::string GetPassword() const { return m_password; }
    int GetSelectedOutput() const { return m_selectedOutput; }

    void OnInitDialog();
    void OnOutputChannel(int id);
    void OnLockPeqBand(int band);
    void OnLockBox(ELockBox box);
    void OnLockMute();
    void OnLockAllFirFilters();
    void OnSelectAll();
    void OnSelectNone();
    void OnBnClickedSave();
    void OnCancel();

private:
    void UpdateOutputButtons();
    void LoadBoxes();
    // The flag of every output linked with the selected one follows `on`.
    void ApplyToLinked(CLockedSettingsInterface::ELockByte kind, int band, uint8_t bit, bool on);

    CLockedSettingsInterface& m_settings;
    std::unique_ptr<QDialog> m_dialog;
    QLineEdit* m_passwordEdit = nullptr;
    QPushButton* m_outputs[kOutputs] = {};
    QCheckBox* m_bands[kBands] = {};
    QCheckBox* m_locks[LockBoxCount] = {};
    QCheckBox* m_fir = nullptr;
    int m_selectedOutput = 0;
    std::string m_password;
};
