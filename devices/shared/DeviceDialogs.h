#pragma once
// The shell's dialogs as devices' commands run them, behind a header without
// Qt so that the device models stay free of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/system/FirmwareRecords.h"
#include "platform/CString.h"

class CDevice;
class CLockedSettingsInterface;

// What "Enter PIN" was answered with; the PIN stays in memory only.
struct SPinAnswer {
    uint32_t pin = 0;
    bool frontPanelRecall = false;
    bool restrictedAccess = false;
    uint32_t accessBits = 0;
};

struct SPinQuestion {
    std::string prompt;
    bool showFrontPanelOption = false;
    bool showRestrictedOption = false;
    bool frontPanelRecall = false;
    bool restrictedAccess = false;
    uint32_t accessBits = 0;
};

// None when cancelled.
std::optional<SPinAnswer> AskDevicePin(CDevice& device, const SPinQuestion& question);

// "Upgrade Firmware" on the file of a line whose headers follow the rule;
// true only when the device confirmed the whole upload.
bool RunFirmwareUpgradeDialog(CDevice& device, const CString& path,
                              EFirmwareHeader header = EFirmwareHeader::BitReversed);

// "Enter Password" without an owner: the typed text as UTF-8, or none when
// the user did not press OK. The caller wipes it.
std::optional<std::string> AskLockedPresetPassword();

// "Create Locked Settings" on the family's copies: the password on OK, the
// locks then set in the copies' staging.
std::optional<std::string> RunLockedSettingsDialog(CLockedSettingsInterface& settings);

// The progress window of a library load: the device's from construction, so
// the replies to what the loader queues already reach it.
class CLibraryLoadProgress
{
public:
    explicit CLibraryLoadProgress(CDevice& device);
    ~CLibraryLoadProgress();
    CLibraryLoadProgress(const CLibraryLoadProgress&) = delete;
    CLibraryLoadProgress& operator=(const CLibraryLoadProgress&) = delete;

    // Modal until the transfer ends.
    void Run();

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};
