/*
 * Keeps one atomic sink pointer, loaded once per report so the pointer tested is the one called.
 */
#include "core/codec/FaultLog.h"

#include <atomic>

namespace {
std::atomic<CodecFaultSink> g_sink{nullptr};
}

void SetCodecFaultSink(CodecFaultSink sink) noexcept
{
    g_sink.store(sink);
}

void ReportCodecFault(const char* where) noexcept
{
    if (const CodecFaultSink sink = g_sink.load())
        sink(where);
}
