#pragma once
// The main window's commands: menu 128 and accelerator table 128 as data.
#include <cstdint>
#include <span>

enum EMainCommand : uint32_t {
    kCmdGoOnline = 32772,
    kCmdCheckForUpdates = 32775,
    kCmdAddDevicePlaceholder = 32776,
    kCmdSaveAs = 32781,
    kCmdQuickStartGuide = 32783,
    kCmdApplicationSettings = 32785,
    kCmdAddDeviceFirst = 33000, // + the model code
    kCmdAddDeviceLast = 33602,
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdRecentFileFirst = 57616,
    kCmdRecentFileLast = 57619,
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdAbout = 57664,
    kCmdExit = 57665,
};
constexpr int kRecentFileCount = 4;

enum class EMainMenu { File, Edit, DeviceAdd, Device, Tools, Help, None };

// When a command's item is enabled.
enum class ECommandEnabled {
    Always,
    Offline,
    RecentEntryOffline, // its entry exists and the system is offline
    CanUndo,
    CanRedo,
    Never,              // the placeholder, replaced before it shows
};

struct SMainCommand {
    uint32_t id;
    EMainMenu menu;
    const char* text; // "\t" parts the accelerator's text
    ECommandEnabled enabled;
};

// In menu order; the recent files stand for themselves in File, the Add
// Device models are made when their popup opens.
std::span<const SMainCommand> GetMainCommands();
const SMainCommand* FindMainCommand(uint32_t id);
const char* MenuTitle(EMainMenu menu);

// Keys as virtual-key codes: letters by their capital, Backspace 0x08.
struct SAccelerator {
    bool control;
    bool alt;
    int virtualKey;
    uint32_t command;
};
std::span<const SAccelerator> GetAccelerators();

// Device > Add and menu 131, in this order.
std::span<const int32_t> GetAddDeviceMenuModels();
// The model codes OnAddDevice makes a device of.
bool IsAddDeviceModel(int32_t modelCode);
