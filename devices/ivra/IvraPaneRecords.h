#pragma once
// The pane record the panel takes (command 114) and answers (command 120):
// {record length, pane slot, type, colour, 60-byte name} and a body per
// type. Pure: no device, no threads.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "devices/ivra/IvraItemData.h"

constexpr uint32_t kIvraPaneSlots = 100;
// The header before the body.
constexpr uint32_t kIvraPaneHeaderSize = 76;

// The 114 payload: the record and 4 zero bytes. Empty for a pane of no known
// type.
std::vector<uint8_t> BuildPaneRecord(const CIvraItemData& pane, uint32_t slot);
// A new pane of a type 1 to 5 (name and colour given), null otherwise.
std::unique_ptr<CIvraItemData> MakeIvraPane(uint32_t type, const std::string& name = {},
                                            uint32_t argb = 0xFF000000);

struct SIvraPaneReply {
    uint32_t slot = 0;
    // Null for a record of another type: the slot keeps its pane.
    std::unique_ptr<CIvraItemData> pane;
};

// The 120 reply {slot, record}: the slot is the reply's own first word.
// Nothing when the slot is 100 or more, the record length runs past the
// payload or falls short of the header, a count's entries run past the
// record, or a button's command length is outside 0-300.
std::optional<SIvraPaneReply> DecodePaneReply(const uint8_t* payload, uint32_t length);
