#pragma once
// What the gain and source-select pages of both wall panels hold, and their
// part of the record once the version word has chosen the entry row.
// Reading takes a part only when it was read whole; its entries are appended.
#include <cstdint>
#include <vector>

#include "devices/remotes/RemotePageEntries.h"

class CXPArchive;

struct SRemoteGainPart {
    // Maximum, minimum, step; then display offset and flags, which the
    // oldest record lacks (they read as 0).
    bool SerializeGainPart(CXPArchive& ar, int settingCount, EntryRow row);
    // Kind 1 or 12: matrix cross-points, whose gain stops at 0 dB.
    bool HasMatrixGains() const;

    std::vector<CRemoteItemEntry> entries;
    // Levels and step in 0.01 dB.
    int32_t maximum = 1000;
    int32_t minimum = -1000;
    int32_t step = 50;
    int32_t displayOffset = 0;
    // Bit 0 "Display As Percentage", bit 1 "Minimum Value Mutes".
    int32_t flags = 0;
};

struct SRemoteSourcePart {
    // The outputs, then each state's name and entries.
    bool SerializeSourcePart(CXPArchive& ar, EntryRow row);
    // Only the outputs need MACs; a state's entries may still lack theirs.
    bool OutputsHaveMacs() const;
    void AssignMacToSources(int32_t deviceId, const CMacAddress& mac);
    void SetModelOfSources(const CMacAddress& mac, int32_t modelCode);

    std::vector<CRemoteItemEntry> outputs;
    std::vector<CSourceSelectGroup> states;
};
