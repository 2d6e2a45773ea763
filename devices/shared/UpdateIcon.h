#pragma once
// The icon a device's tile and panel show when a firmware update is
// available (PNG 4093), loaded once for every device that draws it.

class CImageResource;

// A member of each device that draws the icon: the first holder loads it,
// the last frees it. One count serves every family, so the icon lives while
// any such device does. User-interface thread.
class CUpdateIconHolder
{
public:
    CUpdateIconHolder();
    ~CUpdateIconHolder();
    CUpdateIconHolder(const CUpdateIconHolder&) = delete;
    CUpdateIconHolder& operator=(const CUpdateIconHolder&) = delete;
};

// Null while no holder lives.
const CImageResource* GetUpdateIcon();
