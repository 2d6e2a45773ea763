/*
 * Keeps each posted message's number and wParam in order of arrival and drops the third argument;
 * sent messages are answered with 0 and not recorded.
 */
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/system/MessageWindowInterface.h"

// A window that records what reaches it.
class CRecordingWindow : public CMessageWindowInterface
{
public:
    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t) override
    {
        posts.emplace_back(message, wParam);
        return true;
    }
    intptr_t SendMessage(uint32_t, uintptr_t, intptr_t) override { return 0; }
    std::vector<std::pair<uint32_t, uintptr_t>> posts;
};
