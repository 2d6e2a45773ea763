#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "shell/ModalDialogHook.h"

class CDevice;
class QCheckBox;
class QDialog;

// "Edit Control Panel Permissions" of a second-generation device: one box
// per bit of the access word that a restricted-access lock enforces.
class CSelvaEditControlPanelAccessDlg
{
public:
    static constexpr int kDialogId = 342;
    static constexpr int kAesConfigBox = 1298;

    CSelvaEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device);
    ~CSelvaEditControlPanelAccessDlg();

    int DoModal() { return CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    // Read back after OK.
    uint32_t GetAccessWord() const { return m_accessWord; }
    // The box of each bit, 0-31.
    static int BoxIdOfBit(int bit);

    void OnInitDialog();
    void OnBnClickedOk();
    void OnCancel();

private:
    uint32_t m_accessWord;
    CDevice& m_device;
    std::unique_ptr<QDialog> m_dialog;
    std::array<QCheckBox*, 32> m_boxes{};
};
