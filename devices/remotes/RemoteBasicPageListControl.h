#pragma once
#include "devices/remotes/ZepaPageListControl.h"

// The buttons of the remote control file's current page, when it is a
// basic page; through the core's remote-file values.
class CRemoteBasicPageListControl : public CZepaPageListControl
{
public:
    // The word is not read.
    CRemoteBasicPageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused,
                                int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CRemoteBasicPageListControl() override;

    int GetItemCount() override;
};
