#pragma once
// The PIN check in front of a locked device's control panel, shared by the
// families that lock. The PIN dialog belongs to the shell, which hands it in
// here at start-up; tests hand in a fake.
#include <cstdint>
#include <optional>
#include <string>

class CDevice;

class CPinEntryInterface
{
public:
    virtual ~CPinEntryInterface() = default;
    // The number entered, or none when the user cancelled.
    virtual std::optional<uint32_t> AskPin(const std::string& prompt) = 0;
};

// Process-wide; while none is set the shell's PIN dialog asks.
void SetPinEntry(CPinEntryInterface* entry);
CPinEntryInterface* GetPinEntry();

// Whether a lock for restricted access only opens the panel without the PIN
// (the processors, whose access bits then govern the panel) or asks as any
// lock does (the wall panels).
enum class ERestrictedLock { Opens, Asks };

// True when the panel may open: the device is not locked, or the restricted
// lock opens it, or the PIN entered matches the lock word's low 16 bits.
// Three wrong entries lock PIN entry for the device for five minutes.
bool PassPinGate(CDevice& device, uint32_t lockWord, ERestrictedLock restricted = ERestrictedLock::Opens);
