/*
 * Scales lengths given for 96 DPI to one screen DPI shared by the whole process.
 */
#include "core/codec/DpiScale.h"

#include <atomic>

namespace {
std::atomic<int> g_screenDpi{96};
}

void SetScreenDpi(int dpi)
{
    g_screenDpi.store(dpi > 0 ? dpi : 96, std::memory_order_relaxed);
}

int GetScreenDpi()
{
    return g_screenDpi.load(std::memory_order_relaxed);
}

int ScaleForDpi(int n)
{
    // Multiplies in the wider type before dividing: 10 at 144 DPI gives 15.
    return static_cast<int>(static_cast<long long>(n) * GetScreenDpi() / 96);
}
