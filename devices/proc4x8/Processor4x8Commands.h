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

// What a family names its preset and library files and their dialogs.
struct SDeviceFileTexts {
    const wchar_t* openPresetTitle;   // "Open ... Preset File"
    const wchar_t* openPresetFilter;  // this and the first generation's
    const wchar_t* openPresetPattern; // without locked presets
    const wchar_t* openPresetPatternWithLocked;
    const wchar_t* savePresetTitle;
    const wchar_t* savePresetFilter;
    const wchar_t* savePresetPattern;
    const wchar_t* saveLockedTitle;
    const wchar_t* saveLockedFilter;
    const wchar_t* saveLockedPattern;
    const wchar_t* openLibraryTitle;
    const wchar_t* openLibraryFilter;
    const wchar_t* openLibraryPattern;
    const wchar_t* saveLibraryTitle;
    const wchar_t* saveLibraryFilter;
    const wchar_t* saveLibraryPattern;
    // The extensions that choose the readers, without the dot.
    const wchar_t* presetExtension;
    const wchar_t* lockedPresetExtension;
    const wchar_t* koraPresetExtension;
    const wchar_t* libraryExtension;
    const wchar_t* koraLibraryExtension;
};
