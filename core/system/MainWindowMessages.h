#pragma once
// The application messages through which the core, the devices, the control
// panel windows and the panels reach the main window, and the few that other
// windows receive. wParam carries a device (CDevice*), a control panel
// (CControlPanelInterface*) or a control dialog as the table says; lParam a
// heap record that the handler frees whether or not it uses it.
#include <cstdint>

#include "core/system/DeviceHandOver.h"
#include "platform/InPlaceEdit.h"

constexpr uint32_t WM_USER = 0x400;

// Both panes are redrawn in full. wParam the device, or 0 (then nothing).
constexpr uint32_t UWM_DEVICE_ADDED = WM_USER + 1;
// Sent. wParam the removed device's control panel: its window leaves the
// list of open control dialogs and the panel the core's open panels.
constexpr uint32_t UWM_DEVICE_REMOVED = WM_USER + 2;
// WM_USER+3 to +5 are accepted and ignored.
// Sent by CCore::ShowPanel. wParam the panel: a control dialog is opened for it.
constexpr uint32_t UWM_OPEN_CONTROL_DIALOG = WM_USER + 6;
// Handled like UWM_OPEN_CONTROL_DIALOG; nothing sends them.
constexpr uint32_t UWM_OPEN_CONTROL_DIALOG_ALT1 = WM_USER + 7;
constexpr uint32_t UWM_OPEN_CONTROL_DIALOG_ALT2 = WM_USER + 8;
// Handled like UWM_CLOSE_CONTROL_DIALOG; nothing sends them.
constexpr uint32_t UWM_CLOSE_CONTROL_DIALOG_ALT1 = WM_USER + 9;
constexpr uint32_t UWM_CLOSE_CONTROL_DIALOG_ALT2 = WM_USER + 10;
// Posted by a control dialog. wParam the dialog: it closes and its panel
// leaves the core's open panels.
constexpr uint32_t UWM_CLOSE_CONTROL_DIALOG = WM_USER + 11;
// Sent by CCore::ShowPanel for a panel already open. wParam the panel.
constexpr uint32_t UWM_BRING_CONTROL_DIALOG_TO_TOP = WM_USER + 12;
// Mostly sent. wParam the panel: its whole window is redrawn.
constexpr uint32_t UWM_REDRAW_PANEL = WM_USER + 13;
// Posted. wParam the panel, lParam a heap CRectangle in its client
// coordinates: that rectangle of the panel's window is redrawn.
constexpr uint32_t UWM_INVALIDATE_PANEL_RECT = WM_USER + 14;
// To the firmware dialog: wParam the progress in hundredths of a percent,
// 10000 when done.
constexpr uint32_t UWM_FIRMWARE_PROGRESS = WM_USER + 15;
// To the firmware dialog: the device refused the upload, which has ended;
// wParam the status it answered.
constexpr uint32_t UWM_FIRMWARE_FAILED = WM_USER + 16;
// Posted from the I/O thread. wParam the device.
constexpr uint32_t UWM_DEVICE_CONNECTED = WM_USER + 17;
constexpr uint32_t UWM_DEVICE_DISCONNECTED = WM_USER + 18;
// lParam 0, wParam a heap CParameterValue: applied with link propagation.
constexpr uint32_t UWM_APPLY_VALUE = WM_USER + 19;
// wParam a heap CParameterValueBatch applied through CCore::SetParameterValue.
constexpr uint32_t UWM_APPLY_VALUES = WM_USER + 20;
// Posted from the I/O thread (CDevice::PostValueBatch). wParam a heap
// CParameterValueBatch: the handler passes it to CCore::ApplyDeviceBatch.
// One that arrives while a batch is being applied follows it, in order.
constexpr uint32_t UWM_APPLY_DEVICE_VALUES = WM_USER + 21;
// wParam a device (its tile is redrawn, lParam 0 or 1 as the flag) or 0 (the
// right pane is redrawn), when the system monitor is current.
constexpr uint32_t UWM_DEVICE_TILE_CHANGED = WM_USER + 22;
constexpr uint32_t UWM_REFRESH_SIDEBAR = WM_USER + 23;
constexpr uint32_t UWM_REFRESH_TOOLBAR = WM_USER + 24;
constexpr uint32_t UWM_REFRESH_ALL_CONTROL_DIALOGS = WM_USER + 25;
// Posted form of UWM_REDRAW_PANEL. wParam the panel.
constexpr uint32_t UWM_REDRAW_PANEL_POSTED = WM_USER + 26;
constexpr uint32_t UWM_REFRESH_MAIN_PANEL = WM_USER + 27;
// Posted by the families' device-message handlers; no handler acts on them.
constexpr uint32_t UWM_DEVICE_STATUS_RECORD = WM_USER + 28;
constexpr uint32_t UWM_DEVICE_STATUS_WORD = WM_USER + 29; // wParam the status word
// Posted by the update checker: ask to save, then end without going offline.
constexpr uint32_t UWM_UPDATER_SHUTDOWN = WM_USER + 30;
// To a progress dialog: wParam the percentage; 100 or more closes it.
constexpr uint32_t UWM_PROGRESS = WM_USER + 31;
// Posted for the device commands 155 to 157 with their first payload word in
// wParam; no handler acts on them.
constexpr uint32_t UWM_DEVICE_COMMAND_155 = WM_USER + 32;
constexpr uint32_t UWM_DEVICE_COMMAND_156 = WM_USER + 33;
constexpr uint32_t UWM_DEVICE_COMMAND_157 = WM_USER + 34;
// Posted after a rename. wParam the panel: its window takes the panel's name.
constexpr uint32_t UWM_PANEL_NAME_CHANGED = WM_USER + 35;
// A device received every awaited reply: the open wall-panel panels refresh.
constexpr uint32_t UWM_DEVICE_LOAD_COMPLETE = WM_USER + 36;
// Posted when the system's devices change; no handler acts on it.
constexpr uint32_t UWM_SYSTEM_DEVICES_CHANGED = WM_USER + 37;
// Posted from discovery. lParam a heap CDiscoveryReply: the handler passes it
// to CCore::BindDiscoveryReply, which binds it to the system and frees it.
constexpr uint32_t UWM_DISCOVERY_REPLY = WM_USER + 38;
// Posted from a device's frame handlers (CDevice::PostHandOver). lParam a heap
// SDeviceHandOver: the handler passes it to CCore::RunHandOver, which runs it
// while its device is in the system and frees it.
constexpr uint32_t UWM_DEVICE_HANDOVER = WM_USER + 39;
// Inside the skinned scroll bar frame only.
constexpr uint32_t UWM_SCROLLBAR_FRAME = WM_USER + 100;
// UWM_END_INPLACE_EDIT, from an in-place edit box to the window that hosts
// it, comes with the edit box (platform/InPlaceEdit.h).

