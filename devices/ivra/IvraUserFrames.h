#pragma once
// The touch wall panel's users on the wire: sent as 165, answered as 164.
// Pure. The codes travel in clear, as the panel takes them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/codec/RemoteUser.h"

constexpr uint32_t kIvraUserSlots = 10;
using IvraUsers = std::array<std::unique_ptr<CRemoteUser>, kIvraUserSlots>;

// {364, count, ten {32-byte name, code}}: the used users in slot order, the
// other records zero (368 bytes).
std::vector<uint8_t> BuildIvraUsers(const IvraUsers& users);

struct SIvraUserRecord {
    std::string name;
    int32_t code = 0;
};
// {n, n {32-byte name, code}}: nothing when n is over 10 or the records run
// past the payload.
std::optional<std::vector<SIvraUserRecord>> DecodeIvraUsers(const uint8_t* payload, uint32_t length);
