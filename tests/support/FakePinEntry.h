#pragma once
// The PIN gate's question answered from a list (none left: cancelled), with
// the prompts it was asked.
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
