#pragma once
#include <cstdint>

#include "core/codec/WindowPlacementInfo.h"
#include "platform/CString.h"

class CXPArchive;

// The user's application settings, held by the core and kept in
// "AppPrefs.dat" in the data folder.
class CAppPreferences
{
public:
    // What going online does first.
    static constexpr uint32_t kGoOnlineGet = 0;  // fetch the devices' settings
    static constexpr uint32_t kGoOnlineSend = 1; // send the system's settings
    static constexpr uint32_t kGoOnlineAsk = 2;  // ask with the Go Online dialog

    CAppPreferences() = default;
    CAppPreferences(const CAppPreferences&) = default;
    // Copies every setting but the window placement, which only the main
    // window's moves change.
    CAppPreferences& operator=(const CAppPreferences& other);
    virtual ~CAppPreferences() = default;

    // Writes record version 7, or reads versions 1 to 7 (the fields an older
    // version lacks take their defaults). The record is read into a scratch
    // copy and taken only when read whole; another version shows "Cannot open
    // file (probably created in a more recent version)". True when written or
    // read whole.
    bool Serialize(CXPArchive& ar);
    // Through a new file renamed over the old one, which survives a failure.
    // False for an empty path and when writing fails.
    bool Save(const CString& path);

    uint32_t autosaveMinutes = 0; // 0: off
    uint32_t loadLastFile = 0;
    uint32_t checkForUpdates = 1;
    uint8_t qAsBandwidth = 0;
    CWindowPlacementInfo placement;
    uint32_t goOnlineMode = kGoOnlineAsk;
    uint32_t delayUnits = 0; // 0 milliseconds, 1 metres, 2 feet
    uint8_t textBoxesAsFaders = 1;
    uint8_t showFirControls = 0;
    uint8_t showGlobalMute = 1;
};
