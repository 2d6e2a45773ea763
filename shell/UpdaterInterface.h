#pragma once

// The update checker's own setting for automatic checks, which it keeps
// itself; the preferences only mirror it.
class CUpdaterInterface
{
public:
    virtual ~CUpdaterInterface() = default;

    virtual bool GetAutomaticCheckForUpdates() = 0;
    virtual void SetAutomaticCheckForUpdates(bool check) = 0;
};
