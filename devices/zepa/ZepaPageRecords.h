#pragma once
// The page record the panel takes (command 114) and answers (command 120):
// {record length, page index, type, 60-byte name} and a body per type.
// Pure: no device, no threads.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "devices/zepa/ZepaItemData.h"

constexpr uint32_t kZepaPageSlots = 40;
// What one frame to the panel may carry.
constexpr uint32_t kZepaSendBufferSize = 1500;

// The 114 payload: the record and 4 padding bytes. Empty for a page of no
// known type.
std::vector<uint8_t> BuildPageRecord(const CZepaItemData& page, uint32_t pageIndex);
// The 114 payload length of a source-select page.
uint32_t GetSourceSelectPageSize(const CZepaSourceSelectItemData& page);

struct SZepaPageReply {
    uint32_t slot = 0;
    // Null for a record of another type: the slot keeps its page.
    std::unique_ptr<CZepaItemData> page;
};

// The 120 reply {slot, record}: the slot is the reply's own first word.
// Nothing when the slot is 40 or more, the record length runs past the
// payload or falls short of the header, or a count's entries run past the
// record.
std::optional<SZepaPageReply> DecodePageReply(const uint8_t* payload, uint32_t length);

// The page list (118) {n, n bytes, 1 = used}: the first 40 flags. Nothing
// when the n bytes run past the payload.
std::optional<std::array<bool, kZepaPageSlots>> DecodePageList(const uint8_t* payload, uint32_t length);
