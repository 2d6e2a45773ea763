// The preset, locked preset, library and output channel files of a Mirta
// device: each file read once, into scratch records, tested, and only then
// taken under the device mutex; written to a temporary name and renamed.
#include <memory>
#include <optional>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaBlockCodec.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaLockedSettings.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/mirta/MirtaPresetFiles.h"
#include "devices/mirta/SelvaImport.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/DeviceDialogs.h"
#include "devices/shared/DeviceFiles.h"
#include "platform/FileDialog.h"

using namespace MirtaPresetFiles;
using namespace DeviceFileTexts;

namespace {

constexpr const char* kCannotRelock = "Cannot re-lock a preset with locked parameters";
// The extensions carry no dot, because OpenPresetFile and OpenLibrary compare them with the result
// of FileExtension.
constexpr const wchar_t* kPresetExtension = L"tessapre";
constexpr const wchar_t* kLockedExtension = L"tessalpre";
constexpr const wchar_t* kSelvaExtension = L"selvapre";
constexpr const wchar_t* kLibraryExtension = L"tessalib";
constexpr uint32_t kDeleteTimeout = 100;
// The device answers the header and each of the seven blocks it stores;
// the progress moves on seven of those replies per slot.
constexpr uint32_t kStepsPerSlot = 7;
// The settings blocks LoadOutputChannelFile sends again after it has changed output records.
constexpr int kOutputBlocks[] = {5, 6};
constexpr int kInputs = CMirtaSettings::kInputs;
constexpr int kOutputs = CMirtaSettings::kOutputs;

// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    return ReadFileBytes(path, kMaxFileSize);
}

using SScratchPreset = SScratchPresetOf<CMirtaPresetHeader, CMirtaSettings>;

SScratchPreset Scratch(const CMirtaDevice& device)
{
    return DefaultScratch<SScratchPreset>(device);
}

// A locked file's password record and preset, read and tested; false once
// the user was told why not.
bool ReadLockedFile(const CString& path, SLockedPassword& password, SScratchPreset& read)
{
    const auto bytes = ReadFile(path);
    // The result starts as Corrupt, so a file that cannot be read takes the same path to
    // RefusePreset as a damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLockedPreset(ar, password, read.header, *read.settings);
    }
    return !RefusePreset(result, *read.settings);
}

// The outputs a loaded channel file applies to, one bit each. The output's own bit is added, so it
// is written even if its link mask leaves it out: output 2 with mask 0b0011 gives 0b0111.
uint8_t OutputMask(const CMirtaPresetHeader& header, int output)
{
    return static_cast<uint8_t>(header.linkMasks[kInputs + output] | (1u << output));
}

} // namespace

void CMirtaDevice::RedrawWithGraphs()
{
    if (!GetBuiltControlPanel())
        return;
    if (CMirtaPanelHooks* hooks = PanelHooks()) {
        hooks->InvalidateEqGraphs();
        hooks->InvalidateDeqGraph();
        hooks->InvalidateCompressorGraphs();
    }
    RedrawPanel();
}

// The common end of every preset load; callers pass only records that were read whole and tested.
// Header, settings and the queued preset change under one hold of the mutex, so other holders
// never see a header with the wrong settings. The redraw waits until the lock is released.
void CMirtaDevice::TakePreset(const CMirtaPresetHeader& header, const CMirtaSettings& settings, bool clearLocks)
{
    {
        CScopedLock lock(*this);
        m_currentHeader = header;
        *m_current = settings;
        // The locks go before the preset is queued, so that the settings are final by then.
        if (clearLocks)
            m_current->ClearLocks();
        ClearEqBypassState();
        QueuePreset(0);
    }
    // Zero means no stored preset is current, as those count from 1. It also clears the modified
    // bit, 0x80.
    m_info.currentPreset = 0;
    RedrawWithGraphs();
}

// --- Presets --------------------------------------------------------------------

bool CMirtaDevice::SavePresetFile(const CString& path)
{
    // The archive is filled in memory under the lock and written to disk after it, so a slow disk
    // does not hold up the other threads.
    CXPArchive ar;
    {
        CScopedLock lock(*this);
        WritePreset(ar, m_currentHeader, *m_current);
    }
    return WriteArchive(path, ar);
}

bool CMirtaDevice::SaveLockedPresetFile(const CString& path, const CMirtaPresetHeader& header,
                                        const CMirtaSettings& settings, const std::string& password)
{
    // The key takes a while: the copies are the caller's, so no mutex waits on it.
    const std::optional<CLockedPresetPassword> key = CLockedPresetPassword::Create(password);
    // A password from which no key can be made ends the save before any file is written.
    if (!key)
        return false;
    std::string text = key->ToText();
    CMirtaPresetHeader headerCopy = header;
    auto settingsCopy = std::make_unique<CMirtaSettings>(settings);
    CXPArchive ar;
    WriteLockedPreset(ar, text, headerCopy, *settingsCopy);
    // The key's text is wiped as soon as the archive has been built, before the file is written,
    // so a failed write does not leave it behind.
    WipeText(text);
    return WriteArchive(path, ar);
}

void CMirtaDevice::LoadPresetFile(const CString& path)
{
    // The file is read into a scratch preset made from the device's defaults. The device's own
    // records change only in TakePreset, after both the read and the validity test have passed.
    SScratchPreset read = Scratch(*this);
    const auto bytes = ReadFile(path);
    bool whole = false;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        whole = ReadPreset(ar, read.header, *read.settings);
    }
    if (!whole || !read.settings->IsValid()) {
        WarnFile(kSettingsCorrupt);
        return;
    }
    TakePreset(read.header, *read.settings, false);
}

void CMirtaDevice::LoadLockedPresetFile(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    if (ReadLockedFile(path, password, read))
        TakePreset(read.header, *read.settings, false);
}

// Loads a locked preset with its locks removed. The file is read and tested before the password is
// asked for, so the user never types one for a file that would be refused. Cancelling the prompt
// ends quietly; a wrong password gives a warning. In both cases the current preset stays.
void CMirtaDevice::LoadLockedPresetFileUnlocked(const CString& path)
{
    SScratchPreset read = Scratch(*this);
    SLockedPassword password;
    if (!ReadLockedFile(path, password, read))
        return;
    std::optional<std::string> typed = AskLockedPresetPassword();
    if (!typed)
        return;
    const bool matches = password.Matches(*typed);
    // The typed password is wiped before the result is looked at, so both the refusal and the load
    // are covered.
    WipeText(*typed);
    if (!matches) {
        WarnFile(kPasswordIncorrect);
        return;
    }
    TakePreset(read.header, *read.settings, true);
}

// Reads the file in its own format, tests it there, and only then maps it onto a scratch preset of
// this device. From that point it is taken like any other preset.
void CMirtaDevice::LoadSelvaPresetFile(const CString& path)
{
    CSelvaPresetHeader selvaHeader;
    auto selva = std::make_unique<CSelvaSettings>();
    // The temporaries are set up for the model before the read, because the file is read over
    // them.
    SelvaImport::InitTemporaries(selvaHeader, *selva, IsAmplifierModel());
    const auto bytes = ReadFile(path);
    bool whole = false;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        whole = PresetFiles4x8::ReadPreset(ar, selvaHeader, *selva) == PresetFiles4x8::EReadResult::Ok;
    }
    if (!whole || !selva->IsValid()) {
        WarnFile(kSettingsCorrupt);
        return;
    }
    SScratchPreset mapped = Scratch(*this);
    SelvaImport::MapPreset(mapped.header, *mapped.settings, selvaHeader, *selva);
    TakePreset(mapped.header, *mapped.settings, false);
}

// --- Libraries ------------------------------------------------------------------

bool CMirtaDevice::SaveLibraryFile(const CString& path)
{
    // The slots hold only the addresses of the device's records. They can be gathered before the
    // lock, as the contents are first read by WriteLibrary.
    LibrarySlots slots{};
    for (int s = 0; s < kSlots; ++s)
        slots[s] = {&m_presetHeaders[s], &m_presetSettings[s]};
    CXPArchive ar;
    {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        UsedFlags used{};
        std::copy(m_used.begin(), m_used.end(), used.begin());
        WriteLibrary(ar, used, slots);
    }
    return WriteArchive(path, ar);
}

// Returns true only when slots were replaced and a transfer started. A refused file gives a
// warning and false; a library with no used slot gives false without one. In those cases the
// device's presets are untouched.
bool CMirtaDevice::LoadLibraryFile(const CString& path)
{
    std::vector<SScratchPreset> read;
    // The slots below point at headers inside this vector. Without the reserve, a later push_back
    // could move the records and leave those pointers dangling.
    read.reserve(kSlots);
    LibrarySlots slots{};
    for (int s = 0; s < kSlots; ++s) {
        read.push_back(Scratch(*this));
        slots[s] = {&read[s].header, read[s].settings.get()};
    }
    UsedFlags used{};
    int pairs = 0;
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLibrary(ar, used, slots, pairs);
    }
    if (result == EReadResult::UnknownVersion) {
        WarnFile(kUnrecognisedVersion);
        return false;
    }
    uint32_t count = 0;
    // Only used slots are counted and tested, so an unused slot with invalid settings does not
    // spoil the library. The first bad used slot ends the loop.
    for (int s = 0; s < pairs && result == EReadResult::Ok; ++s) {
        if (!IsUsed(used, s))
            continue;
        ++count;
        if (!read[s].settings->IsValid())
            result = EReadResult::Corrupt;
    }
    if (result != EReadResult::Ok) {
        WarnFile(kLibraryCorrupt);
        return false;
    }
    // Nothing to send, and a transfer of no steps would never end.
    if (count == 0)
        return false;
    {
        CScopedLock lock(*this);
        // The total is set before anything is queued: 3 used slots make 21 steps. Deletes are not
        // counted in it.
        StartTransfer(kStepsPerSlot * count);
        // Only the slots the file holds are replaced; those from pairs upward keep their presets
        // and flags.
        for (int s = 0; s < pairs; ++s) {
            m_presetHeaders[s] = read[s].header;
            m_presetSettings[s] = *read[s].settings;
            m_used[s] = IsUsed(used, s) ? 1 : 0;
            if (m_used[s]) {
                // QueuePreset counts stored presets from 1, with 0 for the current one, while the
                // delete's payload is the zero-based slot. Index 4 is sent as preset 5 but deleted
                // as 4.
                QueuePreset(s + 1);
                continue;
            }
            const uint32_t payload = static_cast<uint32_t>(s);
            auto remove = std::make_unique<CMessage>(-1, 0, Command::DeletePreset, 4, &payload);
            remove->SetTimeout(kDeleteTimeout);
            // The deletes share one header: coalescing must keep every one.
            remove->SetKeepQueued(true);
            QueueMessage(std::move(remove));
        }
    }
    RedrawPanel();
    return true;
}

// --- Output channels ------------------------------------------------------------

namespace {

// Gathers one output's records from the settings into the form the channel file uses. The filters
// lie in one row: the output's bands first, then the high-pass, then the low-pass. WriteOutput
// relies on the same order.
void ReadOutput(const CMirtaSettings& s, int o, SOutputChannel& channel)
{
    channel.gain = s.gains[kInputs + o];
    channel.delay = s.delays[kInputs + o];
    channel.limiter = s.limiters[o];
    // The level is carried over by its own call, so the record has this output's level whatever
    // the assignment above copies.
    channel.limiter.SetReferenceLevel(s.limiters[o].GetReferenceLevel());
    for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
        channel.filters[b] = s.outputBands[CMirtaSettings::OutputBand(o, b)];
    channel.filters[CMirtaSettings::kOutputBands] = s.outputHighPass[o];
    channel.filters[CMirtaSettings::kOutputBands + 1] = s.outputLowPass[o];
    channel.offsetGain = s.offsetGains[o];
}

// The reverse of ReadOutput, called once for each output that takes the loaded record.
void WriteOutput(CMirtaSettings& s, int o, const SOutputChannel& channel)
{
    s.gains[kInputs + o] = channel.gain;
    s.delays[kInputs + o] = channel.delay;
    s.limiters[o] = channel.limiter;
    for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
        s.outputBands[CMirtaSettings::OutputBand(o, b)] = channel.filters[b];
    s.outputHighPass[o] = channel.filters[CMirtaSettings::kOutputBands];
    s.outputLowPass[o] = channel.filters[CMirtaSettings::kOutputBands + 1];
    // A version-1 file holds none.
    if (channel.version == kOutputChannelVersion)
        s.offsetGains[o] = channel.offsetGain;
}

} // namespace

bool CMirtaDevice::SaveOutputChannelFile(int channel, const CString& path)
{
    // The channel is numbered across inputs and outputs, so input channels are refused here and
    // kInputs is subtracted to get the output's index.
    if (channel < kInputs || channel >= kChannels)
        return false;
    SOutputChannel record;
    {
        CScopedLock lock(*this);
        ReadOutput(*m_current, channel - kInputs, record);
    }
    CXPArchive ar;
    WriteOutputChannel(ar, record);
    return WriteArchive(path, ar);
}

// Loads one output's file and applies it to that output and the outputs linked to it. Nothing is
// changed or sent unless the whole record was read.
bool CMirtaDevice::LoadOutputChannelFile(int channel, const CString& path)
{
    if (channel < kInputs || channel >= kChannels)
        return false;
    const int output = channel - kInputs;
    // Over the addressed output's own records: their reference levels stay.
    SOutputChannel record;
    ReadOutput(*m_current, output, record);
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadOutputChannel(ar, record);
    }
    if (result != EReadResult::Ok) {
        WarnFile(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kSettingsCorrupt);
        return false;
    }
    {
        CScopedLock lock(*this);
        // The links come from the device's current header, not from the file. For output 0 with
        // mask 0b0101, outputs 0 and 2 receive the same record.
        const uint8_t mask = OutputMask(m_currentHeader, output);
        for (int k = 0; k < kOutputs; ++k)
            if (mask >> k & 1)
                WriteOutput(*m_current, k, record);
        // The blocks are queued once, after all linked outputs are written, so each message is
        // built from the finished settings.
        for (int block : kOutputBlocks)
            QueueMessage(BuildBlockMessage(0, block));
    }
    if (CMirtaPanelHooks* hooks = PanelHooks(); hooks && GetBuiltControlPanel())
        hooks->InvalidateEqGraphs();
    RedrawPanel();
    return true;
}

// --- The dialogs ----------------------------------------------------------------

void CMirtaDevice::OpenPresetFile()
{
    const CString path = AskFile(false, L"Open Tessa Preset File", L"Tessa Preset Files",
                                 L"*.tessapre;*.tessalpre;*.selvapre;", kPresetExtension);
    if (path.empty())
        return;
    // The chosen file's extension, not the dialog's filter, decides the loader; any other
    // extension does nothing. For a locked preset, holding Shift selects the load that asks for
    // the password and removes the locks.
    const CString extension = FileExtension(path);
    if (extension == kPresetExtension)
        LoadPresetFile(path);
    else if (extension == kSelvaExtension)
        LoadSelvaPresetFile(path);
    else if (extension == kLockedExtension && IsShiftHeld())
        LoadLockedPresetFileUnlocked(path);
    else if (extension == kLockedExtension)
        LoadLockedPresetFile(path);
}

// Saves a plain preset, or with Shift held a locked one. The locked path works on a copy taken
// under the mutex, so the dialogs can stay open without blocking other threads and the choices
// made there do not alter the running preset.
void CMirtaDevice::SavePreset()
{
    if (!IsShiftHeld()) {
        const CString path =
            AskFile(true, L"Save Tessa Preset File", L"Tessa Preset Files", L"*.tessapre", kPresetExtension);
        if (!path.empty())
            SavePresetFile(path);
        return;
    }
    SScratchPreset copy;
    bool locked = false;
    {
        CScopedLock lock(*this);
        locked = m_current->HasLockedParameters();
        copy.header = m_currentHeader;
        *copy.settings = *m_current;
    }
    // A preset that already has locked parameters is turned away before any dialog opens.
    if (locked) {
        WarnFile(kCannotRelock);
        return;
    }
    CMirtaLockedSettings locks(*copy.settings, copy.header);
    std::optional<std::string> password = RunLockedSettingsDialog(locks);
    if (!password)
        return;
    // The choices must be applied before the save, since the copy's header and settings are what
    // gets written.
    locks.Apply();
    const CString path = AskFile(true, L"Save Tessa Locked Preset File", L"Tessa Locked Preset Files",
                                 L"*.tessalpre", kLockedExtension);
    if (!path.empty())
        SaveLockedPresetFile(path, copy.header, *copy.settings, *password);
    // Reached whether a file was chosen or that dialog was cancelled, so the password is wiped
    // either way.
    WipeText(*password);
}

void CMirtaDevice::SaveLibrary()
{
    const CString path =
        AskFile(true, L"Save Tessa Library File", L"Tessa Library Files", L"*.tessalib", kLibraryExtension);
    if (!path.empty())
        SaveLibraryFile(path);
}

void CMirtaDevice::OpenLibrary()
{
    const CString path =
        AskFile(false, L"Open Tessa Library File", L"Tessa Library Files", L"*.tessalib;", kLibraryExtension);
    if (path.empty() || FileExtension(path) != kLibraryExtension)
        return;
    // Attached before the loader queues, so the first replies reach it.
    CLibraryLoadProgress progress(*this);
    // A false result also covers a library with no used slot, for which there would be no progress
    // to show.
    if (!LoadLibraryFile(path))
        return;
    // Only now: a cancelled or refused file leaves the current preset named.
    m_info.currentPreset = 0;
    // The progress moves on the device's replies, so it is run only while connected. Otherwise the
    // library is still loaded into memory.
    if (IsConnected())
        progress.Run();
}
