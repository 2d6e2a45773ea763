/*
 * Holds the main window's menu commands, keyboard shortcuts and addable device models as constant
 * tables, with small lookups over them. The accessors return spans over static arrays, so callers
 * may keep them for the life of the program. Commands, menus and shortcuts are joined by command
 * id.
 */
#include "shell/MainCommands.h"

namespace {

// Each recent-file slot has its own row and id, 57616 to 57619. The quick start guide belongs to
// no menu and has no text, but can still be found by id.
constexpr SMainCommand kCommands[] = {
    {kCmdFileNew, EMainMenu::File, "New\tCtrl+N", ECommandEnabled::Offline},
    {kCmdFileOpen, EMainMenu::File, "Open\tCtrl+O", ECommandEnabled::Offline},
    {kCmdFileSave, EMainMenu::File, "Save\tCtrl+S", ECommandEnabled::Always},
    {kCmdSaveAs, EMainMenu::File, "Save As...", ECommandEnabled::Always},
    {kCmdRecentFileFirst, EMainMenu::File, "Recent File", ECommandEnabled::RecentEntryOffline},
    {kCmdRecentFileFirst + 1, EMainMenu::File, "Recent File", ECommandEnabled::RecentEntryOffline},
    {kCmdRecentFileFirst + 2, EMainMenu::File, "Recent File", ECommandEnabled::RecentEntryOffline},
    {kCmdRecentFileLast, EMainMenu::File, "Recent File", ECommandEnabled::RecentEntryOffline},
    {kCmdExit, EMainMenu::File, "E&xit", ECommandEnabled::Always},
    {kCmdUndo, EMainMenu::Edit, "&Undo\tCtrl+Z", ECommandEnabled::CanUndo},
    {kCmdRedo, EMainMenu::Edit, "&Redo\tCtrl+Y", ECommandEnabled::CanRedo},
    {kCmdAddDevicePlaceholder, EMainMenu::DeviceAdd, "Dummy", ECommandEnabled::Never},
    {kCmdGoOnline, EMainMenu::Device, "Go Online", ECommandEnabled::Always},
    {kCmdApplicationSettings, EMainMenu::Tools, "Application Settings...", ECommandEnabled::Always},
    {kCmdCheckForUpdates, EMainMenu::Help, "Check for updates...", ECommandEnabled::Always},
    {kCmdAbout, EMainMenu::Help, "&About Quorvale Control...", ECommandEnabled::Always},
    {kCmdQuickStartGuide, EMainMenu::None, "", ECommandEnabled::Always},
};

// Undo has two shortcuts, Alt+Backspace and Ctrl+Z.
constexpr SAccelerator kAccelerators[] = {
    {true, false, 'O', kCmdFileOpen}, {true, false, 'S', kCmdFileSave}, {true, false, 'N', kCmdFileNew},
    {false, true, 0x08, kCmdUndo},    {true, false, 'Z', kCmdUndo},     {true, false, 'Y', kCmdRedo},
};

constexpr int32_t kAddDeviceMenuModels[] = {220, 318, 238, 236, 221, 222, 237};

// Both ends are inclusive, so a single code is written as a range such as {240, 240}.
struct SCodeRange {
    int32_t first;
    int32_t last;
};
constexpr SCodeRange kAddDeviceModels[] = {
    {201, 211}, {213, 238}, {240, 240}, {242, 243}, {301, 306}, {311, 318}, {320, 320}, {401, 401},
    {405, 405}, {501, 502}, {505, 508}, {511, 514}, {521, 526},
};

} // namespace

std::span<const SMainCommand> GetMainCommands() { return kCommands; }

// Returns null for an id without a row, which includes the Add Device ids: model 220 gives 33220,
// and that is not in the table.
const SMainCommand* FindMainCommand(uint32_t id)
{
    for (const SMainCommand& command : kCommands) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

const char* MenuTitle(EMainMenu menu)
{
    switch (menu) {
    case EMainMenu::File: return "&File";
    case EMainMenu::Edit: return "&Edit";
    case EMainMenu::DeviceAdd: return "Add";
    case EMainMenu::Device: return "&Device";
    case EMainMenu::Tools: return "&Tools";
    case EMainMenu::Help: return "&Help";
    case EMainMenu::None: return "";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::span<const SAccelerator> GetAccelerators() { return kAccelerators; }

std::span<const int32_t> GetAddDeviceMenuModels() { return kAddDeviceMenuModels; }

// Codes in the gaps are refused: 211 and 213 pass, 212 does not. A model offered in
// kAddDeviceMenuModels should also lie in one of these ranges, as all seven do now.
bool IsAddDeviceModel(int32_t modelCode)
{
    for (const SCodeRange& range : kAddDeviceModels) {
        if (modelCode >= range.first && modelCode <= range.last)
            return true;
    }
    return false;
}
