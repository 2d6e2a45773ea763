#pragma once
#include <cstdint>

// A family's working copies behind "Create Locked Settings": its settings
// record and its locked-preset header. The family maps each lock to the byte
// that holds it; the dialog sets and clears the bits.
class CLockedSettingsInterface
{
public:
    enum class ELockByte {
        Band,         // bit 7
        Limiter,      // bit 7
        Delay,        // bit 7
        HighPass,     // bit 7
        LowPass,      // bit 7
        ChannelFlags, // bits 2, 1, 0: phase, mute, gain
        BandGain,     // bit 0
    };

    virtual ~CLockedSettingsInterface() = default;

    virtual int GetNumOutputs() = 0;
    // 16 or 8.
    virtual int GetNumBands() = 0;
    // Bit k set: output k is linked with this output.
    virtual uint8_t GetLinkMask(int output) = 0;
    // Null where the family has no such byte (band gain outside one family).
    // A family whose channel bytes count the inputs first finds output s at
    // its own channel index; the dialog only knows outputs.
    virtual uint8_t* GetLockByte(ELockByte kind, int output, int band) = 0;
    // Null where the family locks no FIR filters.
    virtual uint32_t* GetFirLockWord() { return nullptr; }
};
