// The preset, locked-preset and library files: read once, tested, then
// taken; and the four file commands of the Presets view.
#include <memory>
#include <optional>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/codec/SecureBytes.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPresetFiles.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/DeviceDialogs.h"
#include "devices/shared/DeviceFiles.h"
#include "platform/FileDialog.h"

using namespace QuentaPresetFiles;
using namespace DeviceFileTexts;

namespace {

// Written without the dot, because RunFileCommand compares them with the result of FileExtension
// as well as giving them to the file dialog.
constexpr const wchar_t* kPresetExtension = L"quentapre";
constexpr const wchar_t* kLockedExtension = L"quentalpre";
constexpr const wchar_t* kLibraryExtension = L"quentalib";
constexpr uint32_t kDeleteTimeout = 100;
constexpr int32_t kOpenPresetCommand = 22;
constexpr int32_t kSavePresetCommand = 23;
constexpr int32_t kSaveLibraryCommand = 26;
constexpr int32_t kOpenLibraryCommand = 27;
// One step per settings block the device acknowledges.
constexpr uint32_t kStepsPerSlot = 10;

// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    return ReadFileBytes(path, kMaxFileSize);
}

using SScratchPreset = SScratchPresetOf<CQuentaPresetHeader, CQuentaSettings>;

// Defaults to read a file into, so that a damaged one leaves the device's own settings alone.
SScratchPreset Scratch(const CQuentaDevice& device)
{
    return DefaultScratch<SScratchPreset>(device);
}

// A locked file's password record and preset, read and tested; false once
// the user was told why not.
bool ReadLockedFile(const CString& path, SLockedPassword& password, SScratchPreset& read)
{
    const auto bytes = ReadFile(path);
    // Starts as Corrupt, so a file that could not be read is refused like a damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLockedPreset(ar, password, read.header, *read.settings);
    }
    // RefusePreset answers true when the preset must not be used, hence the negation.
    return !RefusePreset(result, *read.settings);
}

} // namespace

// --- Writing ------------------------------------------------------------------

bool CQuentaDevice::SavePresetFile(const CString& path)
{
    CXPArchive ar;
    {
        // The lock covers only the copy into the memory archive. The file is written after its
        // release, so a slow disk does not hold up the I/O thread.
        CScopedLock lock(*this);
        WritePreset(ar, m_currentHeader, *m_current);
    }
    return WriteArchive(path, ar);
}

bool CQuentaDevice::SaveLibraryFile(const CString& path)
{
    CXPArchive ar;
    {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        // The spans take the first kLibrarySlots entries, so both containers must hold at least
        // that many.
        WriteLibrary(ar, m_used, std::span<CQuentaPresetHeader, kLibrarySlots>(m_presetHeaders.data(), kLibrarySlots),
                     std::span<CQuentaSettings, kLibrarySlots>(m_presetSettings.data(), kLibrarySlots));
    }
    return WriteArchive(path, ar);
}

// --- Presets ------------------------------------------------------------------

void CQuentaDevice::TakePreset(const CQuentaPresetHeader& header, const CQuentaSettings& settings, bool clearLocks)
{
    {
        // Header, settings and queued blocks change under one lock, so the I/O thread cannot come
        // in between and meet a half-taken preset.
        CScopedLock lock(*this);
        m_currentHeader = header;
        *m_current = settings;
        // Done ahead of the queueing below, so the device is sent the unlocked settings too.
        if (clearLocks)
            m_current->ClearLocks();
        ClearEqBypassState();
        // 0 means the current settings; LoadLibraryFile passes p + 1 for library slot p.
        QueuePresetBlocks(0);
    }
    // Stored presets count from 1, so 0 says the current settings belong to no slot.
    m_info.currentPreset = 0;
    RedrawWithEqGraphs();
}

void CQuentaDevice::LoadPresetFile(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadPreset(ar, read.header, *read.settings);
    }
    // A file can read well and still hold values out of range, so both tests must pass before
    // anything is taken.
    if (result != EReadResult::Ok || !read.settings->IsValid()) {
        WarnFile(kSettingsCorrupt);
        return;
    }
    TakePreset(read.header, *read.settings, false);
}

void CQuentaDevice::LoadLockedPresetFile(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    // The password is read as part of the file but not asked for, because the locks stay in the
    // settings.
    if (ReadLockedFile(path, password, read))
        TakePreset(read.header, *read.settings, false);
}

void CQuentaDevice::LoadLockedPresetFileUnlocked(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    // The file is tested first, so the user is asked for a password only when the preset can be
    // used.
    if (!ReadLockedFile(path, password, read))
        return;
    std::optional<std::string> typed = AskLockedPresetPassword();
    if (!typed)
        return;
    // Compared first and wiped before the branch, so the typed text is cleared whether it matched
    // or not.
    const bool matches = password.Matches(*typed);
    SecureWipe(typed->data(), typed->size());
    if (!matches) {
        WarnFile(kPasswordIncorrect);
        return;
    }
    TakePreset(read.header, *read.settings, true);
}

// --- Libraries ----------------------------------------------------------------

bool CQuentaDevice::LoadLibraryFile(const CString& path)
{
    auto headers = std::make_unique<std::array<CQuentaPresetHeader, kLibrarySlots>>();
    std::vector<CQuentaSettings> settings(kLibrarySlots);
    // Every slot starts from defaults, since slots the file leaves unused are copied to the
    // device's records as well.
    for (int p = 0; p < kLibrarySlots; ++p)
        InitDefaultSettings(settings[p], (*headers)[p], "Name");
    UsedFlags used{};
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLibrary(ar, used, *headers, std::span<CQuentaSettings, kLibrarySlots>(settings.data(), kLibrarySlots));
    }
    // Leaves ahead of the corrupt-file warning below, which is meant for damaged files only.
    if (result == EReadResult::UnknownVersion)
        return false;
    int usedCount = 0;
    // Only used slots are checked, and the first invalid one ends the loop. The count is then
    // incomplete, but the function returns before using it.
    for (int p = 0; p < kLibrarySlots && result == EReadResult::Ok; ++p) {
        if (!IsUsed(used, p))
            continue;
        ++usedCount;
        if (!settings[p].IsValid())
            result = EReadResult::Corrupt;
    }
    if (result != EReadResult::Ok) {
        WarnFile(kLibraryCorrupt);
        return false;
    }
    // Nothing to send, and a transfer of no steps would never end.
    if (usedCount == 0)
        return false;
    {
        CScopedLock lock(*this);
        // Set before the first block is queued, because OnAcknowledged ignores acknowledgements
        // while the total is 0. Three used slots make 30 steps.
        StartTransfer(kStepsPerSlot * static_cast<uint32_t>(usedCount));
    }
    for (int p = 0; p < kLibrarySlots; ++p) {
        // Locked anew for each slot, which lets the I/O thread work between them.
        CScopedLock lock(*this);
        m_presetHeaders[p] = (*headers)[p];
        m_presetSettings[p] = settings[p];
        m_used[p] = IsUsed(used, p) ? 1 : 0;
        // A used slot is sent and an unused one deleted, so the device ends up with the same slots
        // as the file. Deletes are not steps: OnAcknowledged counts settings blocks alone.
        if (m_used[p]) {
            QueuePresetBlocks(p + 1);
            continue;
        }
        // The delete carries the slot counted from 0, unlike the p + 1 above.
        auto remove = std::make_unique<CMessage>(0, Command::DeletePreset, static_cast<uint32_t>(p));
        remove->SetTimeout(kDeleteTimeout);
        // The deletes share one header: coalescing must keep every one.
        remove->SetKeepQueued(true);
        QueueMessage(std::move(remove));
    }
    if (CControlPanelInterface* panel = GetBuiltControlPanel(); panel && GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    return true;
}

// --- The commands -------------------------------------------------------------

void CQuentaDevice::RunFileCommand(int32_t command)
{
    switch (command) {
    case kOpenPresetCommand: {
        const CString path = AskFile(false, L"Open Quenta Preset File", L"Quenta Preset Files",
                                     L"*.quentapre;*.quentalpre;", kPresetExtension);
        if (path.empty())
            return;
        // The dialog offers both kinds of preset, so the extension picks the loader. SHIFT with a
        // locked file asks for the password and drops the locks; any other extension does nothing.
        const CString extension = FileExtension(path);
        if (extension == kPresetExtension)
            LoadPresetFile(path);
        else if (extension == kLockedExtension && IsShiftHeld())
            LoadLockedPresetFileUnlocked(path);
        else if (extension == kLockedExtension)
            LoadLockedPresetFile(path);
        return;
    }
    case kSavePresetCommand: {
        // This family writes no locked files: SHIFT only tells why not.
        if (IsShiftHeld()) {
            if (m_current->HasLockedParameters())
                WarnFile("Cannot re-lock a preset with locked parameters");
            return;
        }
        const CString path =
            AskFile(true, L"Save Quenta Preset File", L"Quenta Preset Files", L"*.quentapre", kPresetExtension);
        if (!path.empty())
            SavePresetFile(path);
        return;
    }
    case kSaveLibraryCommand: {
        const CString path =
            AskFile(true, L"Save Quenta Library File", L"Quenta Library Files", L"*.quentalib", kLibraryExtension);
        if (!path.empty())
            SaveLibraryFile(path);
        return;
    }
    case kOpenLibraryCommand: {
        const CString path =
            AskFile(false, L"Open Quenta Library File", L"Quenta Library Files", L"*.quentalib;", kLibraryExtension);
        // The filter does not bind what the user types, so the extension is tested again.
        if (path.empty() || FileExtension(path) != kLibraryExtension)
            return;
        // Attached before the loader queues, so the first replies reach it.
        CLibraryLoadProgress progress(*this);
        // Also false for a library without used slots, which has nothing to wait for.
        if (!LoadLibraryFile(path))
            return;
        // Only now: a cancelled or refused file leaves the current preset named.
        m_info.currentPreset = 0;
        // Progress moves on acknowledgements, which only a connected device sends.
        if (IsConnected())
            progress.Run();
        return;
    }
    default:
        return;
    }
}
