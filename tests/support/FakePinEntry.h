#pragma once
// The PIN dialog as the families' panel-opening tests answer it: the
// numbers queued, then cancel; every prompt kept.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "devices/shared/PinGate.h"

class CFakePinEntry : public CPinEntryInterface
{
public:
    std::optional<uint32_t> AskPin(const std::string& prompt) override
    {
        prompts.push_back(prompt);
        if (answers.empty())
            return std::nullopt;
        const auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<uint32_t>> answers;
    std::vector<std::string> prompts;
};
