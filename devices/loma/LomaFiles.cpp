// The preset, locked preset, library and output channel files of a Loma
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
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelHooks.h"
#include "devices/loma/LomaPresetFiles.h"
#include "devices/shared/DeviceDialogs.h"
#include "devices/shared/DeviceFiles.h"

using namespace LomaPresetFiles;
using namespace DeviceFileTexts;

namespace {

constexpr int32_t kDeleteCommand = 116;
// The delete of a library slot waits for its answer under one of these two limits, chosen by
// whether the device has a USB handle.
constexpr uint32_t kDeleteTimeoutUsb = 2000;
constexpr uint32_t kDeleteTimeoutUdp = 100;

// The whole file, or none when it cannot be read or is beyond any file of
// these kinds.
std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    return ReadFileBytes(path, kMaxFileSize);
}

} // namespace

// The unique_ptr makes this movable but not copyable. Moving it keeps the settings at their
// address, while the header, held by value, changes address with the struct.
struct CLomaDevice::SScratchPreset {
    CLomaPresetHeader header;
    std::unique_ptr<CLomaSettings> settings = std::make_unique<CLomaSettings>();
};

CLomaDevice::SScratchPreset CLomaDevice::Scratch() const
{
    SScratchPreset scratch;
    // Starting from the model's defaults means that whatever a reader does not set still holds a
    // usable value, with the reference levels of this model.
    ResetPresetRecords(*scratch.settings, scratch.header, "Name");
    return scratch;
}

void CLomaDevice::RedrawPanel(bool graphs)
{
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    // The graphs are invalidated before the redraw message goes out, so that the redraw finds them
    // marked.
    if (CLomaPanelHooks* hooks = PanelHooks(); hooks && graphs)
        hooks->InvalidateGraphs();
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CLomaDevice::TakePreset(const SScratchPreset& read, bool clearLocks)
{
    {
        // One lock covers both the replacement and the queueing: the I/O thread cannot change the
        // records between them, and QueueCurrentPreset expects the mutex to be held.
        CScopedLock lock(*this);
        m_store.currentHeader = read.header;
        *m_store.current = *read.settings;
        // Cleared before the blocks are queued, so the device is sent the unlocked settings too.
        if (clearLocks)
            m_store.current->ClearLocks();
        QueueCurrentPreset();
    }
    m_store.SetCurrentPreset(0);
    RedrawPanel(true);
}

// --- Presets --------------------------------------------------------------------

bool CLomaDevice::SavePresetFile(const CString& path)
{
    CXPArchive ar;
    {
        // Held just while the records go into the archive; the slower file write below runs
        // without it.
        CScopedLock lock(*this);
        WritePreset(ar, m_store.currentHeader, *m_store.current);
    }
    return WriteArchive(path, ar);
}

bool CLomaDevice::SaveLockedPresetFile(const CString& path, const CLomaPresetHeader& header,
                                       const CLomaSettings& settings, const std::string& password)
{
    // The key takes a while: the copies are the caller's, so no mutex waits on it.
    const std::optional<CLockedPresetPassword> key = CLockedPresetPassword::Create(password);
    if (!key)
        return false;
    // The writer works on its own copies, so the caller's const records stay as they are.
    CLomaPresetHeader headerCopy = header;
    auto settingsCopy = std::make_unique<CLomaSettings>(settings);
    CXPArchive ar;
    WriteLockedPreset(ar, *key, headerCopy, *settingsCopy);
    return WriteArchive(path, ar);
}

bool CLomaDevice::LoadPresetFile(const CString& path)
{
    SScratchPreset read = Scratch();
    const auto bytes = ReadFile(path);
    bool whole = false;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        whole = ReadPreset(ar, read.header, *read.settings);
    }
    // A missing, oversized, cut short or out-of-range file ends here alike, with the current
    // preset still untouched.
    if (!whole || !read.settings->IsValid()) {
        WarnFile(kSettingsCorrupt);
        return false;
    }
    TakePreset(read, false);
    return true;
}

bool CLomaDevice::LoadLockedPresetFile(const CString& path, bool unlock)
{
    SScratchPreset read = Scratch();
    SLockedPassword password;
    const auto bytes = ReadFile(path);
    if (!bytes) {
        WarnFile(kSettingsCorrupt);
        return false;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    // The password record stands ahead of the preset in the same archive, so it must be read
    // first; ReadPreset below carries on where it stopped.
    const EReadResult result = password.Read(ar);
    if (result == EReadResult::UnknownVersion) {
        WarnFile(kUnrecognisedVersion);
        return false;
    }
    // The order matters: the preset is read only after a good password record, and checked only
    // after a full read. All this precedes the password question, so nobody is asked to type one
    // for a damaged file.
    if (result != EReadResult::Ok || !ReadPreset(ar, read.header, *read.settings) || !read.settings->IsValid()) {
        WarnFile(kSettingsCorrupt);
        return false;
    }
    if (unlock) {
        std::optional<std::string> typed = AskLockedPresetPassword();
        // Cancelling is not an error, so it returns without a warning.
        if (!typed)
            return false;
        const bool matches = password.Matches(*typed);
        // Wiped before the result is looked at, so that the right and the wrong password both pass
        // through it.
        WipeText(*typed);
        if (!matches) {
            WarnFile(kPasswordIncorrect);
            return false;
        }
    }
    // unlock doubles as clearLocks: opened without it, the preset is taken with its locks in
    // place.
    TakePreset(read, unlock);
    return true;
}

// --- Libraries ------------------------------------------------------------------

bool CLomaDevice::SaveLibraryFile(const CString& path)
{
    std::array<SSlotRecords, kLibrarySlots> slots{};
    // This collects addresses, not copies; the records themselves are read in WriteLibrary, which
    // is why that call needs the lock.
    for (int s = 0; s < kLibrarySlots; ++s)
        slots[s] = {&m_store.headers[s], &m_store.settings[s]};
    UsedFlags used{};
    std::copy(m_store.used.begin(), m_store.used.end(), used.begin());
    CXPArchive ar;
    {
        // The I/O thread writes the slots from the device's frames.
        CScopedLock lock(*this);
        WriteLibrary(ar, used, slots);
    }
    return WriteArchive(path, ar);
}

bool CLomaDevice::LoadLibraryFile(const CString& path)
{
    std::vector<SScratchPreset> read;
    // Needed for correctness, not speed: slots keeps pointers to the headers inside this vector,
    // and a reallocation during push_back would leave them dangling.
    read.reserve(kLibrarySlots);
    std::array<SSlotRecords, kLibrarySlots> slots{};
    for (int s = 0; s < kLibrarySlots; ++s) {
        read.push_back(Scratch());
        slots[s] = {&read[s].header, read[s].settings.get()};
    }
    UsedFlags used{};
    const auto bytes = ReadFile(path);
    // Starts as Corrupt so that an unreadable file takes the same refusal path as a damaged one.
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadLibrary(ar, used, slots);
    }
    if (result != EReadResult::Ok) {
        WarnFile(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kSettingsCorrupt);
        RedrawPanel(false);
        return false;
    }
    uint32_t count = 0;
    // Every used slot is checked before any is taken, so one bad preset refuses the whole library
    // and leaves the store as it was. Unused slots are skipped, as their settings are not
    // uploaded.
    for (int s = 0; s < kLibrarySlots; ++s) {
        if (!IsUsed(used, s))
            continue;
        ++count;
        if (!read[s].settings->IsValid()) {
            WarnFile(kSettingsCorrupt);
            return false;
        }
    }
    // A library without a used slot is turned down silently; going on would delete every slot in
    // the device.
    if (count == 0)
        return false;
    {
        // The flags, the records and the queued messages change under one lock, so the I/O thread
        // does not see a half-replaced library.
        CScopedLock lock(*this);
        StartTransfer(2 * count);
        std::copy(used.begin(), used.end(), m_store.used.begin());
        for (int s = 0; s < kLibrarySlots; ++s) {
            // Unused slots are replaced as well, so nothing of the old library stays behind them.
            m_store.headers[s] = read[s].header;
            m_store.settings[s] = *read[s].settings;
            if (IsUsed(used, s)) {
                // BuildSettingsBlock counts the current preset as 0, so slot s is preset s + 1:
                // slot 0 goes out as 1 and slot 24 as 25.
                for (int block : {Command::HeaderBlock, LomaBlockCodec::kInputsBlock, LomaBlockCodec::kOutputsBlock})
                    QueueMessage(BuildSettingsBlock(s + 1, block));
                continue;
            }
            // The delete takes the slot itself, counted from 0, unlike the preset numbers of the
            // uploads above; the 4 below is this value's size in bytes.
            const uint32_t payload = static_cast<uint32_t>(s);
            auto message = std::make_unique<CMessage>(-1, 0, kDeleteCommand, 4, &payload);
            message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
            // The deletes share one header: coalescing must keep every one.
            message->SetKeepQueued(true);
            QueueMessage(std::move(message));
        }
    }
    RedrawPanel(false);
    return true;
}

void CLomaDevice::Disconnect()
{
    // The base class disconnects before the mutex is taken here; the lock then covers the look-up
    // of the progress window and the post to it.
    CDSPDevice::Disconnect();
    CScopedLock lock(*this);
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, 100, 0);
}

// --- Output channels ------------------------------------------------------------

std::optional<int> CLomaDevice::OutputOfSlot(int slot) const
{
    // With kSideSlots at 4, slot 5 is output 1. Slot 1 gives -3 and, on a two-output model, slot 6
    // gives 2; both are refused, which keeps the callers' indexes within the model.
    const int output = slot - CLomaPresetHeader::kSideSlots;
    if (output < 0 || output >= m_model.outputs)
        return std::nullopt;
    return output;
}

bool CLomaDevice::SaveOutputChannelFile(int slot, const CString& path)
{
    const std::optional<int> output = OutputOfSlot(slot);
    if (!output)
        return false;
    SOutputChannel channel;
    ReadOutput(*output, channel);
    CXPArchive ar;
    WriteOutputChannel(ar, channel);
    return WriteArchive(path, ar);
}

void CLomaDevice::ReadOutput(int o, SOutputChannel& channel)
{
    const CLomaSettings& s = *m_store.current;
    // Gains and delays are indexed by channel, inputs first, but limiters and filters by output:
    // with two inputs, output 1 uses gains[3] and limiters[1].
    channel.gain = s.gains[m_model.inputs + o];
    channel.delay = s.delays[m_model.inputs + o];
    channel.limiter = s.limiters[o];
    // Set explicitly instead of relying on the assignment to carry it, since the limiter's
    // thresholds are held against this level.
    channel.limiter.SetReferenceLevel(s.limiters[o].GetReferenceLevel());
    for (int b = 0; b < CLomaSettings::kOutputBands; ++b)
        channel.filters[b] = s.outputBands[CLomaSettings::OutputBand(o, b)];
    // The crossovers follow the bands, high-pass then low-pass, the same order GetFilterObject
    // uses; WriteOutput must match it or the two would swap.
    channel.filters[CLomaSettings::kOutputBands] = s.outputHighPass[o];
    channel.filters[CLomaSettings::kOutputBands + 1] = s.outputLowPass[o];
}

void CLomaDevice::WriteOutput(int o, const SOutputChannel& channel)
{
    // Mirrors ReadOutput into the current settings. It takes no lock, so the caller holds the
    // mutex, as LoadOutputChannelFile does.
    CLomaSettings& s = *m_store.current;
    s.gains[m_model.inputs + o] = channel.gain;
    s.delays[m_model.inputs + o] = channel.delay;
    s.limiters[o] = channel.limiter;
    for (int b = 0; b < CLomaSettings::kOutputBands; ++b)
        s.outputBands[CLomaSettings::OutputBand(o, b)] = channel.filters[b];
    s.outputHighPass[o] = channel.filters[CLomaSettings::kOutputBands];
    s.outputLowPass[o] = channel.filters[CLomaSettings::kOutputBands + 1];
}

bool CLomaDevice::LoadOutputChannelFile(int slot, const CString& path)
{
    const std::optional<int> output = OutputOfSlot(slot);
    if (!output)
        return false;
    // Over the addressed output's own records: their reference levels stay.
    SOutputChannel channel;
    ReadOutput(*output, channel);
    const auto bytes = ReadFile(path);
    EReadResult result = EReadResult::Corrupt;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        result = ReadOutputChannel(ar, channel);
    }
    if (result != EReadResult::Ok) {
        WarnFile(result == EReadResult::UnknownVersion ? kUnrecognisedVersion : kSettingsCorrupt);
        RedrawPanel(false);
        return false;
    }
    // The output's own bit is added so that it is written even when linked with nothing. For
    // output 1 with a mask of 8, the result is 10, which selects outputs 1 and 3.
    const uint8_t mask = m_store.currentHeader.outputLinkMasks[*output] | static_cast<uint8_t>(1u << *output);
    {
        CScopedLock lock(*this);
        // Bounded by the model, so mask bits for outputs it lacks are ignored.
        for (int k = 0; k < m_model.outputs; ++k)
            if (mask >> k & 1)
                WriteOutput(k, channel);
        // Preset 0 is the current one, and its outputs block carries all outputs, so one message
        // after the loop covers every linked channel.
        QueueMessage(BuildSettingsBlock(0, LomaBlockCodec::kOutputsBlock));
    }
    if (CLomaPanelHooks* hooks = PanelHooks())
        hooks->InvalidateGraphs();
    RedrawPanel(false);
    return true;
}
