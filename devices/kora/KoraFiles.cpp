// The preset, locked-preset and library files: each file read once into
// scratch records, tested, and only then taken under the device mutex.
#include <filesystem>
#include <memory>
#include <vector>

#include "core/codec/SecureBytes.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFiles.h"
#include "devices/proc4x8/FileSteps4x8.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/DeviceDialogs.h"
#include "devices/shared/DeviceFiles.h"
#include "platform/FileDialog.h"

using namespace PresetFiles4x8;
using namespace DeviceFileTexts;

namespace {

constexpr const char* kLockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
constexpr const char* kCannotRelock = "Cannot re-lock a preset with locked parameters";
constexpr int32_t kDeletePresetCommand = 116;
constexpr uint32_t kDeleteTimeoutUsb = 2000;
constexpr uint32_t kDeleteTimeoutUdp = 100;

const SFamilyFileTexts kTexts = {
    .presetExtension = L"korapre",
    .lockedPresetExtension = L"koralpre",
    .libraryExtension = L"koralib",
    .koraPresetExtension = L"korapre",
    .koraLibraryExtension = L"koralib",
    .loadTitle = L"Load Kora Output Channel Settings",
    .loadFilter = L"Kora Output Channel Settings",
    .loadPattern = L"*.koraopc",
    .saveTitle = L"Save Kora Output Channel Settings",
    .saveFilter = L"Kora Output Channel Settings",
    .savePattern = L"*.koraopc",
    .extension = L"koraopc",
    .koraExtension = L"koraopc",
    .openPresetTitle = L"Open Kora Preset File",
    .openPresetFilter = L"Kora Preset Files",
    .openPresetPattern = L"*.korapre",
    .openPresetPatternWithLocked = L"*.korapre;*.koralpre",
    .savePresetTitle = L"Save Kora Preset File",
    .savePresetFilter = L"Kora Preset Files",
    .savePresetPattern = L"*.korapre",
    .saveLockedTitle = L"Save Kora Locked Preset File",
    .saveLockedFilter = L"Kora Locked Preset Files",
    .saveLockedPattern = L"*.koralpre",
    .openLibraryTitle = L"Open Kora Library File",
    .openLibraryFilter = L"Kora Library Files",
    .openLibraryPattern = L"*.koralib",
    .saveLibraryTitle = L"Save Kora Library File",
    .saveLibraryFilter = L"Kora Library Files",
    .saveLibraryPattern = L"*.koralib",
    .newestLockedFileVersion = kKoraLockedFileVersion,
};

// The text after the last "." of the file's name, compared as it stands.
CString ExtensionOf(const CString& path)
{
    // Only the last path component is searched, so a dot in a folder's name is never taken for the
    // extension. "a.b.korapre" gives "korapre", and a name without a dot gives an empty text,
    // which matches none of the family's extensions.
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

} // namespace

const SFamilyFileTexts& KoraFileTexts()
{
    return kTexts;
}

// What every reader reads a preset over: the device's default settings,
// whose dynamics' reference levels no file holds, and its current header,
// whose last 16 bytes an older header record leaves as they were.
struct CKoraDevice::SScratchPreset {
    explicit SScratchPreset(CKoraDevice& device)
    {
        // This fills the header as well, but the current one replaces it two lines down, so only
        // the settings keep their defaults.
        device.InitDefaultSettings(*settings, header, "Name");
        CScopedLock lock(device);
        header = device.m_currentHeader;
    }
    CKoraPresetHeader header;
    // The initialiser runs before the constructor's body, which already writes through this
    // pointer.
    std::unique_ptr<CKoraSettings> settings = std::make_unique<CKoraSettings>();
};

// --- Writing ------------------------------------------------------------------

bool CKoraDevice::SavePresetFile(const CString& path)
{
    CXPArchive ar;
    {
        // The mutex covers only the writing into memory. The disk is reached after its release, so
        // a slow drive does not hold up the I/O thread.
        CScopedLock lock(*this);
        WriteKoraPreset(ar, m_currentHeader, *m_current);
    }
    return FileSteps4x8::WriteArchive(path, ar);
}

bool CKoraDevice::SaveLockedPresetFile(const CString& path, CKoraPresetHeader& header, CKoraSettings& settings,
                                       const std::string& utf8Password)
{
    // The key takes a while: the copies are the caller's, so no mutex waits on it.
    const std::optional<CLockedPresetPassword> password = CLockedPresetPassword::Create(utf8Password);
    if (!password)
        return false;
    CXPArchive ar;
    WriteKoraLockedPreset(ar, *password, header, settings);
    return FileSteps4x8::WriteArchive(path, ar);
}

bool CKoraDevice::SaveLibraryFile(const CString& path)
{
    // The slots hold pointers into the device's own arrays, not copies, so the lock below must
    // last until the archive is complete.
    KoraSlots slots{};
    for (int p = 0; p < kStoredPresets; ++p)
        slots[p] = {&m_presetHeaders[p], &m_presetSettings[p]};
    CXPArchive ar;
    {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        WriteKoraLibrary(ar, m_used, slots);
    }
    return FileSteps4x8::WriteArchive(path, ar);
}

// --- Presets ------------------------------------------------------------------

void CKoraDevice::TakePreset(const CKoraPresetHeader& header, const CKoraSettings& settings, bool clearLocks)
{
    {
        // Header, settings, defeat state and queued slot change under one lock, so the I/O thread
        // never meets a new header beside old settings.
        CScopedLock lock(*this);
        m_currentHeader = header;
        *m_current = settings;
        if (clearLocks)
            m_current->ClearLocks();
        // The defeat state belonged to the settings just replaced and must not carry over to the
        // new ones.
        m_eqDefeat.fill(0);
        m_eqDefeatWords.fill(0);
        // Slot 0 stands for the current settings. Stored presets are queued one higher than their
        // index, so stored index 4 goes out as slot 5.
        QueueSlot(0);
    }
    m_info.currentPreset = 0;
    RefreshPanel(true);
}

// Does nothing until a panel has been built. The graphs are invalidated before the redraw is
// requested, so that the redraw does not show curves of the previous settings.
void CKoraDevice::RefreshPanel(bool graphs)
{
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks(); hooks && graphs)
        hooks->InvalidateGraphs();
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CKoraDevice::LoadPresetFile(const CString& path)
{
    SScratchPreset read(*this);
    // Starting from Corrupt lets a file that could not be read take the same refusal path as a
    // damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (const auto bytes = FileSteps4x8::ReadFile(path)) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadKoraPreset(ar, read.header, *read.settings);
    }
    // The device is touched only once the result and the settings have both been accepted. Locks
    // that came with the file stay in force.
    if (!RefusePreset(result, *read.settings))
        TakePreset(read.header, *read.settings, false);
}

// Reads the password record and then the preset from one archive, whose position runs on from the
// first to the second, so the two reads cannot change places. Returns true only when the preset
// was accepted, and leaves taking it to the caller.
bool CKoraDevice::ReadLockedFile(const CString& path, SKoraLockedPassword& password, SScratchPreset& read)
{
    const auto bytes = FileSteps4x8::ReadFile(path);
    if (!bytes) {
        WarnFile(kSettingsCorrupt);
        return false;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    const EReadResult result = password.Read(ar);
    if (result != EReadResult::Ok) {
        WarnFile(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kSettingsCorrupt);
        return false;
    }
    return !RefusePreset(ReadKoraPreset(ar, read.header, *read.settings), *read.settings);
}

void CKoraDevice::LoadLockedPresetFile(const CString& path)
{
    SScratchPreset read(*this);
    // The password record is read to reach the preset behind it. No password is asked for here,
    // because the preset is taken with its locks in place.
    SKoraLockedPassword password;
    if (ReadLockedFile(path, password, read))
        TakePreset(read.header, *read.settings, false);
}

void CKoraDevice::LoadLockedPresetFileUnlocked(const CString& path)
{
    SScratchPreset read(*this);
    SKoraLockedPassword password;
    if (!ReadLockedFile(path, password, read))
        return;
    // Asked only after the file has been accepted, so nobody types a password for a preset that is
    // then refused. An empty result ends the load with nothing changed.
    std::optional<std::string> typed = AskLockedPresetPassword();
    if (!typed)
        return;
    // The comparison is kept in a flag so that the typed text is wiped on both outcomes, before
    // any warning is shown.
    const bool matches = password.Matches(*typed);
    SecureWipe(typed->data(), typed->size());
    if (!matches) {
        WarnFile(kPasswordIncorrect);
        return;
    }
    TakePreset(read.header, *read.settings, true);
}

// --- Libraries ----------------------------------------------------------------

std::unique_ptr<CMessage> CKoraDevice::BuildDeleteMessage(int index) const
{
    // The index counts from 0 here, unlike the slot numbers of QueueSlot: stored index 4 is
    // deleted as 4 but sent as slot 5.
    const uint32_t payload = static_cast<uint32_t>(index);
    auto message = std::make_unique<CMessage>(-1, 0, kDeletePresetCommand, 4, &payload);
    message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
    // The deletes share one header: coalescing must keep every one.
    message->SetKeepQueued(true);
    return message;
}

// Takes all of the library or none of it: every pair is read and tested in local copies, and each
// refusal returns before the device's slots change. Returns true only when something has been
// queued.
bool CKoraDevice::LoadLibraryFile(const CString& path)
{
    const auto bytes = FileSteps4x8::ReadFile(path);
    if (!bytes) {
        WarnFile(kLibraryCorrupt);
        return false;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    UsedFlags used{};
    if (const EReadResult start = ReadKoraLibraryStart(ar, used); start != EReadResult::Ok) {
        WarnFile(start == EReadResult::UnknownVersion ? kUnrecognisedVersion : kLibraryCorrupt);
        return false;
    }
    // Each pair is read over the slot it lands in, so that what an older
    // record lacks keeps what that slot held.
    std::vector<CKoraPresetHeader> headers;
    std::vector<CKoraSettings> settings;
    {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        headers.assign(m_presetHeaders.begin(), m_presetHeaders.begin() + kStoredPresets);
        settings.assign(m_presetSettings.begin(), m_presetSettings.begin() + kStoredPresets);
    }
    uint32_t usedCount = 0;
    for (int p = 0; p < kStoredPresets; ++p) {
        // The file holds a pair for every slot, used or not, and each must be read to reach the
        // next. A damaged pair in an unused slot therefore still refuses the library.
        if (const EReadResult result = ReadKoraPreset(ar, headers[p], settings[p]); result != EReadResult::Ok) {
            WarnFile(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kLibraryCorrupt);
            return false;
        }
        // Validity and locks matter only for presets that will be sent, so unused slots skip these
        // tests.
        if (!IsUsed(used, p))
            continue;
        ++usedCount;
        if (!settings[p].IsValid()) {
            WarnFile(kLibraryCorrupt);
            return false;
        }
        if (settings[p].HasLockedParameters() && !SupportsLockedSettings()) {
            WarnFile(kLockedFirmware);
            return false;
        }
    }
    // Nothing to send: the device's slots and flags stay as they are.
    if (usedCount == 0)
        return false;
    {
        CScopedLock lock(*this);
        // The total is four steps for each used preset, so 3 used presets make 12, and
        // OnAcknowledged counts one for each settings block acknowledged. Deletes are left out of
        // the total. The lock is held until everything is queued, so no acknowledgement is counted
        // halfway through.
        StartTransfer(4 * usedCount);
        for (int p = 0; p < kStoredPresets; ++p) {
            m_presetHeaders[p] = headers[p];
            m_presetSettings[p] = settings[p];
            // Whatever form the file's flags take, the device's own are stored as 1 or 0.
            m_used[p] = IsUsed(used, p) ? 1 : 0;
            if (m_used[p])
                QueueSlot(p + 1);
            else
                QueueMessage(BuildDeleteMessage(p));
        }
    }
    // Only stored slots changed, so the graphs of the current settings still hold.
    RefreshPanel(false);
    return true;
}

// --- The file commands ----------------------------------------------------------

void CKoraDevice::OpenPresetFile()
{
    const SFamilyFileTexts& t = kTexts;
    const CString path =
        AskFile(false, t.openPresetTitle, t.openPresetFilter,
                SupportsLockedSettings() ? t.openPresetPatternWithLocked : t.openPresetPattern, t.presetExtension);
    if (path.empty())
        return;
    // The extension picks the reader, not the dialog's pattern, and any other extension is ignored
    // without a warning. The Shift test must stand before the plain locked case, which would
    // otherwise catch every locked file.
    const CString extension = ExtensionOf(path);
    if (extension == t.presetExtension)
        LoadPresetFile(path);
    else if (extension == t.lockedPresetExtension && IsShiftHeld())
        LoadLockedPresetFileUnlocked(path);
    else if (extension == t.lockedPresetExtension)
        LoadLockedPresetFile(path);
}

void CKoraDevice::SavePresetFileCommand(const LockChooser& chooseLocks)
{
    const SFamilyFileTexts& t = kTexts;
    if (!IsShiftHeld()) {
        const CString path = AskFile(true, t.savePresetTitle, t.savePresetFilter, t.savePresetPattern, t.presetExtension);
        if (!path.empty())
            SavePresetFile(path);
        return;
    }
    // Tested on the current settings before the copies are made, so a preset that already carries
    // locks never reaches the chooser.
    if (m_current->HasLockedParameters()) {
        WarnFile(kCannotRelock);
        return;
    }
    if (!chooseLocks)
        return;
    // The chooser sets its locks in these copies, so the device's current settings stay as they
    // are whether the save goes through or not.
    CKoraSettings settings = *m_current;
    CKoraPresetHeader header = m_currentHeader;
    std::optional<std::string> password = chooseLocks(settings, header);
    if (!password)
        return;
    const CString path =
        AskFile(true, t.saveLockedTitle, t.saveLockedFilter, t.saveLockedPattern, t.lockedPresetExtension);
    if (!path.empty())
        SaveLockedPresetFile(path, header, settings, *password);
    // Reached after a cancelled file dialog as well as after a save, since the path test above
    // does not return early.
    SecureWipe(password->data(), password->size());
}

void CKoraDevice::SaveLibraryFileCommand()
{
    const SFamilyFileTexts& t = kTexts;
    const CString path =
        AskFile(true, t.saveLibraryTitle, t.saveLibraryFilter, t.saveLibraryPattern, t.libraryExtension);
    if (!path.empty())
        SaveLibraryFile(path);
}

void CKoraDevice::OpenLibraryFileCommand()
{
    const SFamilyFileTexts& t = kTexts;
    const CString path =
        AskFile(false, t.openLibraryTitle, t.openLibraryFilter, t.openLibraryPattern, t.libraryExtension);
    // A name with another extension is dropped silently, just like a cancelled dialog.
    if (path.empty() || ExtensionOf(path) != t.libraryExtension)
        return;
    // Attached before the reader queues, so the first replies reach it.
    CLibraryLoadProgress progress(*this);
    if (!LoadLibraryFile(path))
        return;
    // Only now: a cancelled or refused file leaves the current preset named.
    m_info.currentPreset = 0;
    // Progress is driven by the device's acknowledgements, which cannot come without a connection.
    if (IsConnected())
        progress.Run();
}
