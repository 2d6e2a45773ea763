#pragma once
// The device-level commands of a device (channel -1) as data: what a control
// bound to {device, -1, object, command, band, sub} does when written and
// shows when read, one row per command number.
#include <cstdint>
#include <functional>
#include <span>

#include "core/codec/ParameterValue.h"
#include "core/system/Device.h"

template <class Device>
struct SDeviceCommandRow {
    using Set = void (*)(Device& device, const CParameterValue& value);
    using Get = CParameterValue (*)(Device& device, const CParameterAddress& address);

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
    Set set;
    // Null: reads the empty value.
    Get get;
};

template <class Device>
struct SDeviceCommandTable {
    std::span<const SDeviceCommandRow<Device>> rows;
    // Whether the panel that the rows needing one drive is there.
    bool (*hasPanel)(Device& device);
};

// Null for a number without a row: it does nothing and reads empty.
template <class Device>
const SDeviceCommandRow<Device>* FindDeviceCommand(const SDeviceCommandTable<Device>& table, int32_t command)
{
    for (const SDeviceCommandRow<Device>& row : table.rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

// Writes a command by its row (null: nothing): at once, or, for a row that
// asks, on the user-interface thread once the core has released the device
// mutex, which holds it around this call: a box or a dialog must not keep it
// from the I/O thread.
template <class Device>
void DispatchDeviceCommand(Device& device, const SDeviceCommandRow<Device>* row, bool (*hasPanel)(Device&),
                           const CParameterValue& value)
{
    if (!row || !row->set)
        return;
    const auto run = [row, hasPanel, value](CDevice& target) {
        auto& self = static_cast<Device&>(target);
        if (row->needsPanel && !hasPanel(self))
            return;
        row->set(self, value);
    };
    if (!row->asks) {
        run(device);
        return;
    }
    device.PostHandOver(run);
}

// The same, the row found in the table.
template <class Device>
void DispatchDeviceCommand(Device& device, const SDeviceCommandTable<Device>& table, const CParameterValue& value)
{
    DispatchDeviceCommand(device, FindDeviceCommand(table, value.address.parameter), table.hasPanel, value);
}

// Whether SHIFT is held as a command runs; a test answers in its place.
bool IsShiftHeld();
using ShiftStateHook = std::function<bool()>;
// Returns the hook set before; an empty hook reads the keyboard again.
ShiftStateHook SetShiftStateHook(ShiftStateHook hook);
