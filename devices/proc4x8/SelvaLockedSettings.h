#pragma once
#include <array>
#include <cstdint>

#include "shell/LockedSettingsInterface.h"

class CSelvaPresetHeader;
class CSelvaSettings;

// A second-generation preset's copies as "Create Locked Settings" edits
// them: 8 outputs of 16 bands, the lock bytes of their objects, each
// output's link mask and the header's FIR word. The objects keep their lock
// bytes behind setters, so the dialog works on a staging copy of the bytes
// that Apply writes back into the settings copy.
class CSelvaLockedSettings : public CLockedSettingsInterface
{
public:
    static constexpr int kOutputs = 8;
    static constexpr int kBands = 16;

    CSelvaLockedSettings(CSelvaSettings& settings, CSelvaPresetHeader& header);

    int GetNumOutputs() override { return kOutputs; }
    int GetNumBands() override { return kBands; }
    uint8_t GetLinkMask(int output) override;
    uint8_t* GetLockByte(ELockByte kind, int output, int band) override;
    uint32_t* GetFirLockWord() override;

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

    CSelvaSettings& m_settings;
    CSelvaPresetHeader& m_header;
    std::array<SOutputLocks, kOutputs> m_locks;
};
