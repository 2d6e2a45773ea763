#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/LockedSettingsInterface.h"

class CKoraPresetHeader;
class CKoraSettings;

// A first-generation preset's copies as "Create Locked Settings" edits them:
// 8 outputs of 8 bands, the lock bytes of their objects and each output's
// link mask; no FIR word. The dialog works on a staging copy of the bytes
// that Apply writes back into the settings copy.
class CKoraLockedSettings : public CLockedSettingsInterface
{
public:
    static constexpr int kOutputs = 8;
    static constexpr int kBands = 8;

    CKoraLockedSettings(CKoraSettings& settings, CKoraPresetHeader& header);

    int GetNumOutputs() override { return kOutputs; }
    int GetNumBands() override { return kBands; }
    uint8_t GetLinkMask(int output) override;
    uint8_t* GetLockByte(ELockByte kind, int output, int band) override;

    // The staged bytes into the settings copy.
    void Apply();

private:
    struct SOutputLocks {
        std::array<uint8_t, kBands> bands{};
        uint8_t limiter = 0;
        uint8_t delay = 0;
        uint8_t highPass = 0;
        uint8_t lowPass = 0;
        uint8_t channel = 0; // the gain object's
    };

    CKoraSettings& m_settings;
    CKoraPresetHeader& m_header;
    std::array<SOutputLocks, kOutputs> m_locks;
};

// The dialog over the copies: the password on OK, the chosen locks then in
// the settings copy. The locked save's chooser.
std::optional<std::string> RunKoraLockedSettingsDialog(CKoraSettings& settings, CKoraPresetHeader& header);
