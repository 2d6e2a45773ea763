#pragma once
// The device-name frame (command 113): a 50-byte field behind its length
// word, with a reply expected.
#include <cstdint>
#include <memory>
#include <string>

#include "core/codec/Message.h"

constexpr uint32_t kDeviceNameFieldSize = 50;

// A name that fills the field gives up its last byte to the terminator.
std::unique_ptr<CMessage> BuildDeviceNameMessage(const std::string& name, uint32_t timeout);
