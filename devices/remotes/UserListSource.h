#pragma once
#include <cstdint>

class CRemoteUser;

// What a user list's owner panel gives it: the users it shows and the
// parameters their names and PINs are written to.
class CUserListSource
{
public:
    virtual int GetListUserCount() = 0;
    // Null past the end.
    virtual const CRemoteUser* GetListUser(int row) = 0;
    virtual int32_t GetUserNameParameter() = 0;
    virtual int32_t GetUserPinParameter() = 0;

protected:
    ~CUserListSource() = default;
};
