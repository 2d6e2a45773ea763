// The preset, locked-preset and library files, and the first-generation
// imports: read once, tested, then taken.
#include <memory>
#include <vector>

#include "core/codec/SecureBytes.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/FileSteps4x8.h"
#include "devices/proc4x8/FirstGenerationImport.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DeviceDialogs.h"

using namespace PresetFiles4x8;

namespace {

constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
constexpr const char* kUnrecognisedVersion = "Load Failed - Unrecognised file version";
constexpr const char* kPasswordIncorrect = "Load Failed - Password incorrect";
constexpr const char* kLockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
// An exclusive bound: 100120 itself is still refused, and 100121 is the first version accepted.
constexpr uint32_t kLastFirmwareWithoutLocks = 100120;
constexpr int32_t kDeletePresetCommand = 116;
constexpr uint32_t kDeleteTimeoutUsb = 250;
constexpr uint32_t kDeleteTimeoutUdp = 100;

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

// True, once the user has been told why, when a preset file read with
// `result` is not to be taken.
template <class Settings>
bool RefusePreset(EReadResult result, const Settings& settings)
{
    // The version is tested first so that it gets its own message. Every other read failure, and a
    // record that reads well but fails IsValid, shares the corrupt text.
    if (result == EReadResult::UnknownVersion)
        Warn(kUnrecognisedVersion);
    else if (result != EReadResult::Ok || !settings.IsValid())
        Warn(kSettingsCorrupt);
    else
        return false;
    return true;
}

using FileSteps4x8::ReadFile;
using FileSteps4x8::WriteArchive;

// The settings live on the heap and are owned here, so a scratch preset can be moved into a vector
// but not copied.
struct SScratchPreset {
    CSelvaPresetHeader header;
    std::unique_ptr<CSelvaSettings> settings = std::make_unique<CSelvaSettings>();
};

// What every reader reads a preset over: the device's own defaults, named
// "Name". The dynamics' reference levels, which no file holds and against
// which their thresholds are read and kept, come with them; assigning a
// read record to the device's later keeps the device's own.
SScratchPreset Scratch(const CProcessor4x8Device& device)
{
    SScratchPreset scratch;
    device.InitDefaultSettings(*scratch.settings, scratch.header, "Name");
    return scratch;
}

} // namespace

// A library's slots as read, before they replace the device's.
struct CProcessor4x8Device::SLibraryLoad {
    explicit SLibraryLoad(const CProcessor4x8Device& device)
    {
        // Every slot starts from the device's defaults, not just those the file fills, because the
        // readers read over existing records.
        slots.reserve(kSlots);
        for (int p = 0; p < kSlots; ++p)
            slots.push_back(Scratch(device));
    }

    UsedFlags used{};
    // The number of leading slots the library covers. ApplyLibrary rewrites or deletes the slots
    // below it and leaves those from it upwards as they are.
    int pairs = 0;
    std::vector<SScratchPreset> slots;
};

uint32_t CProcessor4x8Device::NewestLockedFileVersion() const
{
    return FileTexts() ? FileTexts()->newestLockedFileVersion : kLockedFileVersion;
}

bool CProcessor4x8Device::SupportsLockedSettings() const
{
    const uint32_t version = m_info.firmwareVersion;
    // Version 0 counts as supporting locks; otherwise 100120 gives false and 100121 gives true.
    return version == 0 || version > kLastFirmwareWithoutLocks;
}

// --- Writing ------------------------------------------------------------------

bool CProcessor4x8Device::SavePresetFile(const CString& path)
{
    CXPArchive ar;
    {
        // The mutex covers only the serialising into memory; the file is written after its
        // release, so slow storage holds nobody up.
        CScopedLock lock(*this);
        WritePreset(ar, m_currentHeader, *m_current);
    }
    return WriteArchive(path, ar);
}

bool CProcessor4x8Device::SaveLockedPresetFile(const CString& path, CSelvaPresetHeader& header,
                                               CSelvaSettings& settings, const std::string& utf8Password)
{
    // The digest takes a while: the copies are the caller's, so no mutex waits on it.
    const std::optional<SPasswordVerifier> verifier = SPasswordVerifier::Create(utf8Password);
    // Without a verifier nothing is written, so a file already at the path stays as it is.
    if (!verifier)
        return false;
    CXPArchive ar;
    WriteLockedPreset(ar, *verifier, header, settings);
    return WriteArchive(path, ar);
}

bool CProcessor4x8Device::SaveLibraryFile(const CString& path)
{
    std::array<SSlotRecords, kSlots> slots{};
    // These are pointers to the device's live records, not copies, which is why the callback below
    // has to hold the mutex while it reads through them.
    for (int p = 0; p < kSlots; ++p)
        slots[p] = {&m_presetHeaders[p], &m_presetSettings[p]};
    return WriteArchiveStreamed(path, [&](CXPArchive& ar) {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        WriteLibrary(ar, m_used, slots);
    });
}

// --- Presets ------------------------------------------------------------------

void CProcessor4x8Device::TakePreset(const CSelvaPresetHeader& header, const CSelvaSettings& settings,
                                     bool clearLocks)
{
    {
        // Storing the records and queueing them share one lock, so no other holder of the mutex
        // can change the settings between the two steps.
        CScopedLock lock(*this);
        m_currentHeader = header;
        *m_current = settings;
        // Locks are cleared on the device's copy before it is queued, so the device is sent the
        // unlocked settings and the caller's record stays unchanged.
        if (clearLocks)
            m_current->ClearLocks();
        // The defeat state belongs to the EQ that was just replaced; left in place it would be
        // applied to bands of the new preset.
        m_eqDefeat.fill(0);
        m_eqDefeatWords.fill(0);
        QueueCurrentSettings();
    }
    // Stored slots are numbered from 1, as in ApplyLibrary, so 0 names none of them.
    m_info.currentPreset = 0;
    RefreshPanel(EGraphs::All);
}

void CProcessor4x8Device::RefreshPanel(EGraphs graphs)
{
    // With no panel built there is nothing to invalidate or redraw, and the next one built starts
    // from the current records.
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        // The panel offers the EQ graphs alone or every graph; the dynamic
        // EQ graph comes with the lot.
        if (graphs == EGraphs::Eq)
            hooks->InvalidateEqGraphs();
        else if (graphs != EGraphs::None)
            hooks->InvalidateGraphs();
    }
    // The redraw is sent even for EGraphs::None: that value spares the graphs, not the panel.
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CProcessor4x8Device::LoadPresetFile(const CString& path)
{
    // The file is read into a scratch preset, so a refused file leaves the device's current
    // settings untouched.
    SScratchPreset read = Scratch(*this);
    const auto bytes = ReadFile(path);
    // Starting from Corrupt means that a file which cannot be read at all is refused with the same
    // message as a damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadPreset(ar, read.header, *read.settings);
    }
    if (RefusePreset(result, *read.settings))
        return;
    TakePreset(read.header, *read.settings, false);
}

namespace {

// A locked preset file's password record and preset, read and tested; false
// once the user was told why not.
bool ReadLockedFile(const CString& path, uint32_t newestVersion, SLockedPassword& password, SScratchPreset& read)
{
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Warn(kSettingsCorrupt);
        return false;
    }
    // The password record comes before the preset in the same archive, so it has to be read first
    // to bring the archive to the preset.
    CXPArchive ar(bytes->data(), bytes->size());
    // Any failure to read the password record is reported as an unrecognised version; the corrupt
    // message is kept for a missing file or a bad preset.
    if (!password.Read(ar, newestVersion)) {
        Warn(kUnrecognisedVersion);
        return false;
    }
    return !RefusePreset(ReadPreset(ar, read.header, *read.settings), *read.settings);
}

} // namespace

void CProcessor4x8Device::LoadLockedPresetFile(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    // The password record is read but not compared, since the preset is taken with its locks still
    // set.
    if (ReadLockedFile(path, NewestLockedFileVersion(), password, read))
        TakePreset(read.header, *read.settings, false);
}

void CProcessor4x8Device::LoadLockedPresetFileUnlocked(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    if (!ReadLockedFile(path, NewestLockedFileVersion(), password, read))
        return;
    // The password is asked for only once the file has proved readable and valid, so the user
    // never types one for a file that would be refused anyway.
    std::optional<std::string> typed = AskLockedPresetPassword();
    if (!typed)
        return;
    const bool matches = password.Matches(*typed);
    // The wipe comes before the result is looked at, so the typed text is cleared on a match and
    // on a mismatch alike.
    SecureWipe(typed->data(), typed->size());
    if (!matches) {
        Warn(kPasswordIncorrect);
        return;
    }
    TakePreset(read.header, *read.settings, true);
}

void CProcessor4x8Device::LoadKoraPresetFile(const CString& path)
{
    CKoraPresetHeader koraHeader;
    auto koraSettings = std::make_unique<CKoraSettings>();
    FirstGenerationImport::InitTemporaries(koraHeader, *koraSettings, GetFullScaleLevel());
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadKoraPreset(ar, koraHeader, *koraSettings);
    }
    // The test is made on the first-generation record, before mapping, so no invalid values reach
    // the mapped preset.
    if (RefusePreset(result, *koraSettings))
        return;
    // The mapping writes over a scratch preset of this device, so whatever it does not set keeps
    // the device's default.
    SScratchPreset mapped = Scratch(*this);
    FirstGenerationImport::MapPreset(mapped.header, *mapped.settings, koraHeader, *koraSettings);
    TakePreset(mapped.header, *mapped.settings, false);
}

// --- Libraries ----------------------------------------------------------------

std::unique_ptr<CMessage> CProcessor4x8Device::BuildDeleteMessage(int index) const
{
    // The delete command takes the zero-based index while QueuePresetSlot takes a one-based
    // number: for p = 2 the delete carries 2, but an upload of the same slot is queued as 3.
    const uint32_t payload = static_cast<uint32_t>(index);
    auto message = std::make_unique<CMessage>(-1, 0, kDeletePresetCommand, 4, &payload);
    message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
    // The deletes share one header: coalescing must keep every one.
    message->SetKeepQueued(true);
    return message;
}

void CProcessor4x8Device::ApplyLibrary(SLibraryLoad& load)
{
    // Only used slots add steps to the total; the deletes queued for unused slots are not counted.
    uint32_t total = 0;
    for (int p = 0; p < load.pairs; ++p) {
        if (!IsUsed(load.used, p))
            continue;
        total += SlotTransferSteps(load.slots[p].header);
    }
    {
        CScopedLock lock(*this);
        // The transfer is started with its full total before the first slot is queued, so progress
        // is measured against a fixed number.
        StartTransfer(total);
    }
    for (int p = 0; p < load.pairs; ++p) {
        // The mutex is taken afresh for each slot, so other threads can get in between slots, but
        // none sees a slot whose header, settings and used flag disagree.
        CScopedLock lock(*this);
        m_presetHeaders[p] = load.slots[p].header;
        m_presetSettings[p] = *load.slots[p].settings;
        m_used[p] = IsUsed(load.used, p) ? 1 : 0;
        // An unused slot is not skipped: its local records are overwritten too, and the device is
        // told to delete it. With pairs = 3 and only slot 0 used, one upload and two deletes are
        // queued.
        if (m_used[p])
            QueuePresetSlot(p + 1);
        else
            QueueMessage(BuildDeleteMessage(p));
    }
    // The current settings have not changed, so the graphs stay valid and a redraw is enough.
    RefreshPanel(EGraphs::None);
}

void CProcessor4x8Device::CloseTransferProgress()
{
    CScopedLock lock(*this);
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, 100, 0);
}

bool CProcessor4x8Device::LoadLibraryFile(const CString& path)
{
    auto load = std::make_unique<SLibraryLoad>(*this);
    std::array<SSlotRecords, kSlots> slots{};
    // The reader fills the slots through these pointers, so load must not be replaced or its
    // vector resized before the read is done.
    for (int p = 0; p < kSlots; ++p)
        slots[p] = {&load->slots[p].header, load->slots[p].settings.get()};
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLibrary(ar, load->used, slots, load->pairs);
    }
    if (result != EReadResult::Ok) {
        Warn(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kLibraryCorrupt);
        return false;
    }
    int usedCount = 0;
    // All used slots are checked before anything is applied, so a single bad one refuses the whole
    // library and the device keeps its own. Unused slots are not checked, as their contents are
    // never uploaded.
    for (int p = 0; p < load->pairs; ++p) {
        if (!IsUsed(load->used, p))
            continue;
        ++usedCount;
        const CSelvaSettings& settings = *load->slots[p].settings;
        if (!settings.IsValid()) {
            Warn(kLibraryCorrupt);
            return false;
        }
        if (settings.HasLockedParameters() && !SupportsLockedSettings()) {
            Warn(kLockedFirmware);
            return false;
        }
    }
    // Applying a library without a used slot would do nothing but delete presets, so it is turned
    // away, here without a message.
    if (usedCount == 0)
        return false;
    ApplyLibrary(*load);
    return true;
}

bool CProcessor4x8Device::LoadKoraLibraryFile(const CString& path)
{
    auto load = std::make_unique<SLibraryLoad>(*this);
    load->pairs = kKoraSlots;
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Warn(kLibraryCorrupt);
        return false;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    // This reads the used flags and leaves the archive at the first preset, from which the loop
    // below continues.
    const EReadResult start = ReadKoraLibraryStart(ar, load->used);
    if (start != EReadResult::Ok) {
        Warn(start == EReadResult::UnknownVersion ? kUnrecognisedVersion : kLibraryCorrupt);
        return false;
    }
    CKoraPresetHeader koraHeader;
    auto koraSettings = std::make_unique<CKoraSettings>();
    FirstGenerationImport::InitTemporaries(koraHeader, *koraSettings, GetFullScaleLevel());
    bool good = true;
    bool lockRefused = false;
    int usedCount = 0;
    for (int p = 0; p < kKoraSlots; ++p) {
        // Each pair is read over the one before, as the first generation wrote them.
        if (const EReadResult result = ReadKoraPreset(ar, koraHeader, *koraSettings); result != EReadResult::Ok) {
            Warn(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kLibraryCorrupt);
            return false;
        }
        // Unused slots are read and mapped too: the archive is sequential, and the next pair is
        // read over this one's values.
        SScratchPreset& slot = load->slots[p];
        FirstGenerationImport::MapPreset(slot.header, *slot.settings, koraHeader, *koraSettings);
        if (!IsUsed(load->used, p))
            continue;
        ++usedCount;
        if (!koraSettings->IsValid()) {
            Warn(kLibraryCorrupt);
            good = false;
        } else if (!lockRefused && slot.settings->HasLockedParameters() && !SupportsLockedSettings()) {
            Warn(kLockedFirmware);
            lockRefused = true;
            good = false;
        }
    }
    if (!good || usedCount == 0)
        return false;
    ApplyLibrary(*load);
    return true;
}
