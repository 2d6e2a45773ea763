// The preset, locked-preset and library files, and the first-generation
// imports: read once, tested, then taken.
#include <memory>
#include <vector>

#include <openssl/crypto.h>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/FirstGenerationImport.h"
#include "devices/proc4x8/PasswordPrompt.h"
#include "devices/proc4x8/PresetFiles4x8.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

using namespace PresetFiles4x8;

namespace {

constexpr const char* kSettingsCorrupt = "Load Failed - Settings file corrupt";
constexpr const char* kLibraryCorrupt = "Load Failed - Library file corrupt";
constexpr const char* kUnrecognisedVersion = "Load Failed - Unrecognised file version";
constexpr const char* kPasswordIncorrect = "Load Failed - Password incorrect";
constexpr const char* kLockedFirmware =
    "Cannot load locked settings into this firmware version - update firmware to latest version";
constexpr uint32_t kLastFirmwareWithoutLocks = 100120;
constexpr int32_t kDeletePresetCommand = 116;
constexpr uint32_t kDeleteTimeoutUsb = 250;
constexpr uint32_t kDeleteTimeoutUdp = 100;
constexpr int kSettingsBlocksPerSlot = 5;

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

bool WriteArchive(const CString& path, const CXPArchive& ar)
{
    const std::string_view bytes = ar.GetWrittenBytes();
    return ar.IsGood() && ReplaceFileContents(path, bytes.data(), bytes.size());
}

// The whole file, or none when it cannot be read (or is beyond any file of
// these kinds).
std::optional<std::vector<uint8_t>> ReadFile(const CString& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxFileSize, bytes))
        return std::nullopt;
    return bytes;
}

struct SScratchPreset {
    CSelvaPresetHeader header;
    std::unique_ptr<CSelvaSettings> settings = std::make_unique<CSelvaSettings>();
};

} // namespace

// A library's slots as read, before they replace the device's.
struct CProcessor4x8Device::SLibraryLoad {
    UsedFlags used{};
    int pairs = 0;
    std::vector<SScratchPreset> slots = std::vector<SScratchPreset>(kSlots);
};

bool CProcessor4x8Device::SupportsLockedSettings() const
{
    const uint32_t version = m_info.firmwareVersion;
    return version == 0 || version > kLastFirmwareWithoutLocks;
}

// --- Writing ------------------------------------------------------------------

bool CProcessor4x8Device::SavePresetFile(const CString& path)
{
    CXPArchive ar;
    {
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
    if (!verifier)
        return false;
    CXPArchive ar;
    WriteLockedPreset(ar, *verifier, header, settings);
    return WriteArchive(path, ar);
}

bool CProcessor4x8Device::SaveLibraryFile(const CString& path)
{
    std::array<SSlotRecords, kSlots> slots{};
    for (int p = 0; p < kSlots; ++p)
        slots[p] = {&m_presetHeaders[p], &m_presetSettings[p]};
    CXPArchive ar;
    WriteLibrary(ar, m_used, slots);
    return WriteArchive(path, ar);
}

// --- Presets ------------------------------------------------------------------

void CProcessor4x8Device::QueueLoadedPreset()
{
    m_eqDefeat.fill(0);
    m_eqDefeatWords.fill(0);
    QueueCurrentSettings();
}

void CProcessor4x8Device::FinishPresetLoad()
{
    m_info.currentPreset = 0;
    RefreshPanel(EGraphs::All);
}

void CProcessor4x8Device::RefreshPanel(EGraphs graphs)
{
    CControlPanelInterface* panel = GetControlPanel();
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
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

namespace {

// The temporaries a Selva file is read over: defaults named "Name".
template <class Device>
SScratchPreset Temporaries(const Device& device)
{
    SScratchPreset scratch;
    device.InitDefaultSettings(*scratch.settings, scratch.header, "Name");
    return scratch;
}

} // namespace

void CProcessor4x8Device::LoadPresetFile(const CString& path)
{
    SScratchPreset read = Temporaries(*this);
    const auto bytes = ReadFile(path);
    bool good = false;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        good = ReadPreset(ar, read.header, *read.settings) && read.settings->IsValid();
    }
    if (!good) {
        Warn(kSettingsCorrupt);
        return;
    }
    {
        CScopedLock lock(*this);
        m_currentHeader = read.header;
        *m_current = *read.settings;
        QueueLoadedPreset();
    }
    FinishPresetLoad();
}

void CProcessor4x8Device::LoadLockedPresetFile(const CString& path)
{
    SScratchPreset read = Temporaries(*this);
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Warn(kSettingsCorrupt);
        return;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    SLockedPassword password;
    if (!password.Read(ar)) {
        Warn(kUnrecognisedVersion);
        return;
    }
    if (!ReadPreset(ar, read.header, *read.settings) || !read.settings->IsValid()) {
        Warn(kSettingsCorrupt);
        return;
    }
    {
        CScopedLock lock(*this);
        m_currentHeader = read.header;
        *m_current = *read.settings;
        QueueLoadedPreset();
    }
    FinishPresetLoad();
}

void CProcessor4x8Device::LoadLockedPresetFileUnlocked(const CString& path)
{
    SScratchPreset read = Temporaries(*this);
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Warn(kSettingsCorrupt);
        return;
    }
    CXPArchive ar(bytes->data(), bytes->size());
    SLockedPassword password;
    if (!password.Read(ar)) {
        Warn(kUnrecognisedVersion);
        return;
    }
    if (!ReadPreset(ar, read.header, *read.settings) || !read.settings->IsValid()) {
        Warn(kSettingsCorrupt);
        return;
    }
    std::optional<std::string> typed = AskLockedPresetPassword();
    if (!typed)
        return;
    const bool matches = password.Matches(*typed);
    OPENSSL_cleanse(typed->data(), typed->size());
    if (!matches) {
        Warn(kPasswordIncorrect);
        return;
    }
    {
        CScopedLock lock(*this);
        m_currentHeader = read.header;
        *m_current = *read.settings;
        m_current->ClearLocks();
        QueueLoadedPreset();
    }
    FinishPresetLoad();
}

void CProcessor4x8Device::LoadKoraPresetFile(const CString& path)
{
    CKoraPresetHeader koraHeader;
    auto koraSettings = std::make_unique<CKoraSettings>();
    FirstGenerationImport::InitTemporaries(koraHeader, *koraSettings, GetFullScaleLevel());
    const auto bytes = ReadFile(path);
    bool good = false;
    if (bytes) {
        CXPArchive ar(bytes->data(), bytes->size());
        good = ReadKoraPreset(ar, koraHeader, *koraSettings) && koraSettings->IsValid();
    }
    if (!good) {
        Warn(kSettingsCorrupt);
        return;
    }
    SScratchPreset mapped = Temporaries(*this);
    FirstGenerationImport::MapPreset(mapped.header, *mapped.settings, koraHeader, *koraSettings);
    {
        CScopedLock lock(*this);
        m_currentHeader = mapped.header;
        *m_current = *mapped.settings;
        QueueLoadedPreset();
    }
    FinishPresetLoad();
}

// --- Libraries ----------------------------------------------------------------

std::unique_ptr<CMessage> CProcessor4x8Device::BuildDeleteMessage(int index) const
{
    const uint32_t payload = static_cast<uint32_t>(index);
    auto message = std::make_unique<CMessage>(-1, 0, kDeletePresetCommand, 4, &payload);
    message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
    // The deletes share one header: coalescing must keep every one.
    message->SetKeepQueued(true);
    return message;
}

void CProcessor4x8Device::ApplyLibrary(SLibraryLoad& load)
{
    uint32_t total = 0;
    for (int p = 0; p < load.pairs; ++p) {
        if (!IsUsed(load.used, p))
            continue;
        const CSelvaPresetHeader& h = load.slots[p].header;
        total += kSettingsBlocksPerSlot + FirTransferSteps(h.firMode, h.firMask);
    }
    {
        CScopedLock lock(*this);
        StartTransfer(total);
    }
    for (int p = 0; p < load.pairs; ++p) {
        CScopedLock lock(*this);
        m_presetHeaders[p] = load.slots[p].header;
        m_presetSettings[p] = *load.slots[p].settings;
        m_used[p] = IsUsed(load.used, p) ? 1 : 0;
        if (m_used[p])
            QueuePresetSlot(p + 1);
        else
            QueueMessage(BuildDeleteMessage(p));
    }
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
    auto load = std::make_unique<SLibraryLoad>();
    std::array<SSlotRecords, kSlots> slots{};
    for (int p = 0; p < kSlots; ++p) {
        // A record of an unknown version keeps what the slot held.
        load->slots[p].header = m_presetHeaders[p];
        *load->slots[p].settings = m_presetSettings[p];
        slots[p] = {&load->slots[p].header, load->slots[p].settings.get()};
    }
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
    if (usedCount == 0)
        return false;
    ApplyLibrary(*load);
    return true;
}

bool CProcessor4x8Device::LoadKoraLibraryFile(const CString& path)
{
    auto load = std::make_unique<SLibraryLoad>();
    load->pairs = kKoraSlots;
    const auto bytes = ReadFile(path);
    if (!bytes) {
        Warn(kLibraryCorrupt);
        return false;
    }
    CXPArchive ar(bytes->data(), bytes->size());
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
        if (!ReadKoraPreset(ar, koraHeader, *koraSettings)) {
            Warn(kLibraryCorrupt);
            return false;
        }
        SScratchPreset& slot = load->slots[p];
        InitDefaultSettings(*slot.settings, slot.header, "Name");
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
