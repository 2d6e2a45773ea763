#pragma once
// "Edit Control Panel Permissions" of a matrix device: the shared dialog
// over its 32 boxes, one for every bit of the access word, the network
// matrix and routing among them.
#include <cstdint>

#include "devices/shared/EditControlPanelAccessDlg.h"

class CTessaEditControlPanelAccessDlg : public CEditControlPanelAccessDlg
{
public:
    static constexpr int kDialogId = 346;

    static const SAccessDialogTable& Table();

    CTessaEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device)
        : CEditControlPanelAccessDlg(Table(), accessWord, device)
    {
    }

    int DoModal() { return CModalDialogHook<CTessaEditControlPanelAccessDlg>::Run(*this, *GetDialog()); }

    // The box of each bit, 0-31; 0 outside them.
    static int BoxIdOfBit(int bit);
};
