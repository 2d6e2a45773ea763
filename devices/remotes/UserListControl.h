#pragma once
#include "devices/remotes/RemoteModelListControl.h"

class CUserListSource;

// The users of a touch wall panel or of the remote control file, from the
// owner panel's user source: a name half and a PIN half per row, the PIN
// masked. A double click edits the half under it in place; the PIN edit
// takes six digits and shows none. Without a source the list is empty.
class CUserListControl : public CRemoteModelListControl
{
public:
    static constexpr char kPinMask = '*';

    // The word is not read.
    CUserListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t unused, int32_t left,
                     int32_t top, int32_t right, int32_t bottom);
    ~CUserListControl() override;

    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    void DrawItem(CSurface& surface, CGraphics& graphics, int row) override;
    int GetItemCount() override;
    std::string GetItemText(int row) override;

    std::string GetUserName(int row);
    // "%06d"; empty past the end.
    std::string GetUserPinText(int row);
    CRectangle GetNameHalfRect(int row);
    CRectangle GetPinHalfRect(int row);
    // The name or PIN edit over the model's current user.
    void BeginRename(bool pin);

private:
    CUserListSource* Source() const;
};
