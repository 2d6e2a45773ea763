#pragma once
#include <cstdint>

#include "devices/shared/EditControlPanelAccessDlg.h"

// "Edit Control Panel Permissions" of a second-generation 4x8 device: the
// shared dialog over its table.
class CSelvaEditControlPanelAccessDlg : public CEditControlPanelAccessDlg
{
public:
    static constexpr int kDialogId = 342;
    static constexpr int kAesConfigBox = 1298;

    static const SAccessDialogTable& Table();

    CSelvaEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device)
        : CEditControlPanelAccessDlg(Table(), accessWord, device)
    {
    }

    int DoModal() { return CModalDialogHook<CSelvaEditControlPanelAccessDlg>::Run(*this, *GetDialog()); }

    // The box of each bit, 0-31.
    static int BoxIdOfBit(int bit);
};
