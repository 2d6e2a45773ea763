#pragma once
// "Edit Control Panel Permissions": one box per bit of the access word that
// a restricted-access lock enforces, laid out from a family's table.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "shell/ModalDialogHook.h"

class CDevice;
class QCheckBox;
class QDialog;

struct SAccessSectionRow {
    const char* caption;
    int editBox; // 0: the row has none
    int viewBox; // 0: the row has none
};

struct SAccessSwitchRow {
    int box;
    const char* caption; // a button's text: "&&" shows one "&"
};

// A box shown only on the listed models, or where the rule says so.
struct SAccessShownBox {
    int box;
    std::span<const int32_t> models;
    bool (*shownOn)(int32_t model) = nullptr;
};

struct SAccessDialogTable {
    int dialogId = 0;
    // Top to bottom, as the dialog shows them: the sections' edit and view
    // boxes, then the single switches.
    std::span<const SAccessSectionRow> sections;
    std::span<const SAccessSwitchRow> switches;
    // The box of bit n at index n; 0: the bit has none and passes through.
    std::array<int, 32> boxOfBit{};
    std::span<const SAccessShownBox> shownByModel;
    // The boxes that warn when ticked; 0: none.
    int editOutputMutesBox = 0;
    int viewOutputMutesBox = 0;
};

class CEditControlPanelAccessDlg
{
public:
    CEditControlPanelAccessDlg(const SAccessDialogTable& table, uint32_t accessWord, CDevice& device);
    virtual ~CEditControlPanelAccessDlg();

    int DoModal() { return CModalDialogHook<CEditControlPanelAccessDlg>::Run(*this, *m_dialog); }

    QDialog* GetDialog() const { return m_dialog.get(); }
    // Read back after OK.
    uint32_t GetAccessWord() const { return m_accessWord; }

    void OnInitDialog();
    void OnBnClickedOk();
    void OnCancel();

private:
    QCheckBox* BoxOf(int id) const;

    const SAccessDialogTable& m_table;
    uint32_t m_accessWord;
    CDevice& m_device;
    std::unique_ptr<QDialog> m_dialog;
    std::array<QCheckBox*, 32> m_boxes{};
};
