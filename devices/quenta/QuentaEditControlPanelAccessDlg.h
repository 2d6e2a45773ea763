#pragma once
#include <cstdint>

#include "devices/shared/EditControlPanelAccessDlg.h"

// "Edit Control Panel Permissions" of a Quenta device: the shared dialog
// over its 17 boxes. The word comes back built from the boxes alone.
class CQuentaEditControlPanelAccessDlg : public CEditControlPanelAccessDlg
{
public:
    static constexpr int kDialogId = 348;
    // The bits that have a box: 0-16.
    static constexpr uint32_t kBoxedBits = 0x1FFFF;

    static const SAccessDialogTable& Table();

    CQuentaEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device)
        : CEditControlPanelAccessDlg(Table(), accessWord & kBoxedBits, device)
    {
    }

    int DoModal() { return CModalDialogHook<CQuentaEditControlPanelAccessDlg>::Run(*this, *GetDialog()); }

    // The box of each bit, 0-31; 0 for a bit without one.
    static int BoxIdOfBit(int bit);
};
