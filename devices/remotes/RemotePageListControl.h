#pragma once
#include "devices/remotes/IvraPageListControl.h"

// The remote control file's pages, with a visibility box per user of the
// file; everything through the core's remote-file values.
class CRemotePageListControl : public CIvraPageListControl
{
public:
    // The word is not read.
    CRemotePageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused,
                           int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CRemotePageListControl() override;

    int GetItemCount() override;
    int GetUserCount() override;
};
