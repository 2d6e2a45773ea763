#pragma once
#include "devices/shared/PinGate.h"

// The PIN gate's question through the shell's PIN dialog, without its lock
// options.
class CShellPinEntry : public CPinEntryInterface
{
public:
    std::optional<uint32_t> AskPin(const std::string& prompt) override;
};
