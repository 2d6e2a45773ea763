#include "platform/FontConfiguration.h"

#include <utility>

namespace platform {
namespace {

std::function<void()>& PendingWait()
{
    static std::function<void()> wait;
    return wait;
}

} // namespace

void SetFontConfigurationWait(std::function<void()> wait) { PendingWait() = std::move(wait); }

void AwaitFontConfiguration()
{
    // Taken first: once read, the configuration stays read.
    if (const std::function<void()> wait = std::exchange(PendingWait(), nullptr))
        wait();
}

} // namespace platform
