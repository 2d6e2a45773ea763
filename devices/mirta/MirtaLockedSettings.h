#pragma once
// A Mirta preset's copies as "Create Locked Settings" edits them: 8 outputs
// of 16 bands, the lock bytes of their objects, each output's link mask, and
// the offset gain's lock as the band-gain lock. The dialog works on a
// staging copy of the bytes, which Apply writes back into the settings copy.
#include <array>
#include <cstdint>

#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "shell/LockedSettingsInterface.h"

class CMirtaLockedSettings : public CLockedSettingsInterface
{
public:
    static constexpr int kBands = CMirtaSettings::kOutputBands;
    static constexpr int kOutputs = CMirtaSettings::kOutputs;

    CMirtaLockedSettings(CMirtaSettings& settings, const CMirtaPresetHeader& header);

    int GetNumOutputs() override { return kOutputs; }
    int GetNumBands() override { return kBands; }
    // The output's byte of the link masks (header 284-291).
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
        uint8_t offset = 0;  // the offset gain's
    };

    CMirtaSettings& m_settings;
    const CMirtaPresetHeader& m_header;
    std::array<SOutputLocks, kOutputs> m_locks;
};
