#pragma once

// The update checker's own setting for automatic checks, which it keeps
// itself; the preferences only mirror it.
class CUpdaterInterface
{
public:
    virtual ~CUpdaterInterface() = default;

    // Whether there is an address to check at; without one nothing is checked.
    virtual bool HasAppcastUrl() = 0;
    virtual bool GetAutomaticCheckForUpdates() = 0;
    virtual void SetAutomaticCheckForUpdates(bool check) = 0;
};
