#pragma once
// A Loma preset's copies as "Create Locked Settings" edits them: the
// model's 2 or 4 outputs of 8 bands, the lock bytes of their objects and
// each output's link mask. Channel records count the inputs first, so output
// o is found at channel inputs + o. The dialog works on a staging copy of
// the bytes, which Apply writes back into the settings copy.
#include <array>
#include <cstdint>

#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"
#include "shell/LockedSettingsInterface.h"

struct SLomaModel;

class CLomaLockedSettings : public CLockedSettingsInterface
{
public:
    static constexpr int kBands = CLomaSettings::kOutputBands;

    CLomaLockedSettings(CLomaSettings& settings, const CLomaPresetHeader& header, const SLomaModel& model);

    int GetNumOutputs() override { return m_outputs; }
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

    CLomaSettings& m_settings;
    const CLomaPresetHeader& m_header;
    int m_inputs = 0;
    int m_outputs = 0;
    std::array<SOutputLocks, CLomaSettings::kOutputs> m_locks;
};
