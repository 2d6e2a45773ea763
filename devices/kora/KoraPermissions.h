#pragma once
// "Edit Control Panel Permissions" of a first-generation device: the shared
// dialog over its 32 boxes, one for every bit of the access word.
#include <cstdint>

#include "devices/shared/EditControlPanelAccessDlg.h"

class CKoraEditControlPanelAccessDlg : public CEditControlPanelAccessDlg
{
public:
    static constexpr int kDialogId = 341;
    static constexpr int kSampleRateBox = 1297;
    static constexpr int kAesConfigBox = 1298;

    static const SAccessDialogTable& Table();

    CKoraEditControlPanelAccessDlg(uint32_t accessWord, CDevice& device)
        : CEditControlPanelAccessDlg(Table(), accessWord, device)
    {
    }

    int DoModal() { return CModalDialogHook<CKoraEditControlPanelAccessDlg>::Run(*this, *GetDialog()); }

    // The box of each bit, 0-31.
    static int BoxIdOfBit(int bit);
};
