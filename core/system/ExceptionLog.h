#pragma once

class CCore;

// For catch handlers only: writes to the core's log where the exception was
// caught and, for a standard exception, its text. The given core, or else the
// global one; nothing without either. Never throws, so it is safe in
// handlers that must let nothing out.
void LogCaughtException(const char* where, CCore* core = nullptr) noexcept;
