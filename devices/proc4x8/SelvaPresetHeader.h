#pragma once
#include "devices/proc4x8/PresetHeader4x8.h"

// One second-generation preset's name, channel names, recall options,
// routing mode, links and FIR configuration. The 256-byte image travels in
// the header and snapshot messages.
class CSelvaPresetHeader : public CPresetHeader4x8
{
public:
    static constexpr uint32_t kVersion = 4;
    static constexpr int kOutputCount = 8;

    // Stores version 4 (260 bytes). Loads versions 1 to 4 into a scratch
    // header kept only when whole; versions before 4 predate the FIR fields,
    // which read as 0. Another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    // The caller checks that kImageSize bytes are there.
    void LoadFromImage(const uint8_t* image);

    // Takes what a recalled preset brings: everything but the channel names
    // and links of the sides the flags leave out (inputs with 0x2, outputs
    // with 0x8).
    void CopyForRecall(const CSelvaPresetHeader& source, uint32_t flags);

    void ClearFir();

    std::array<uint16_t, kOutputCount> firDelays{}; // samples
};
