#pragma once
// The codec stops exceptions at its edge and answers false; it tells about
// them here so that they are not lost. The system installs its log; until it
// does, nothing is told. Called from inside a catch handler, so the sink may
// look at the exception being handled.
using CodecFaultSink = void (*)(const char* where) noexcept;

void SetCodecFaultSink(CodecFaultSink sink) noexcept;
void ReportCodecFault(const char* where) noexcept;
