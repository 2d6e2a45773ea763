#pragma once
// The device-level commands of the 4x8 processors: what a control bound to
// {device, -1, object, command, band, sub} does when written and shows when
// read, one row per command number.
#include <cstdint>
#include <functional>
#include <span>

#include "core/codec/ParameterValue.h"

class CProcessor4x8Device;

using DeviceCommandSet = void (*)(CProcessor4x8Device& device, const CParameterValue& value);
using DeviceCommandGet = CParameterValue (*)(CProcessor4x8Device& device, const CParameterAddress& address);

struct SDeviceCommandRow {
    int32_t command;
    // Writing does nothing while the device has no panel (the values that
    // show the panel's state read empty then, each by itself).
    bool needsPanel;
    // What GetLinkBehaviour answers (LinkBehaviour in Device.h).
    int linkBehaviour;
    // Opens a box or a dialog, or reaches linked devices: runs once the core
    // has released the device mutex.
    bool asks;
    // Null: writing does nothing.
    DeviceCommandSet set;
    // Null: reads the empty value.
    DeviceCommandGet get;
};

// Null for a number without a row: it does nothing and reads empty.
const SDeviceCommandRow* FindDeviceCommand(int32_t command);
std::span<const SDeviceCommandRow> GetDeviceCommandTable();

// Whether SHIFT is held as a command runs; a test answers in its place.
bool IsShiftHeld();
using ShiftStateHook = std::function<bool()>;
// Returns the hook set before; an empty hook reads the keyboard again.
ShiftStateHook SetShiftStateHook(ShiftStateHook hook);
