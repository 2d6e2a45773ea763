// The preset store as the program changes it (store, delete, reset, the
// PEQ reset over links), the sample-rate switch, the lock options, and the
// device's part of the system file and its snapshots.
#include <span>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DefaultObjects.h"
#include "devices/shared/PinLock.h"
#include "devices/shared/PresetSlots.h"
#include "devices/shared/PresetStoreArchive.h"

namespace {

constexpr int32_t kDeleteCommand = 116;
constexpr int32_t kSampleRateCommand = 121;
constexpr uint32_t kPresetTimeoutUsb = 2000;
constexpr uint32_t kPresetTimeoutUdp = 100;
constexpr uint32_t kBaseRate = 48000;
constexpr uint32_t kDoubleRate = 96000;
// Model 201 alone offers the front-panel recall option.
constexpr SPinLockOptions kLockOptions{201, true, true, true};

using S = CKoraSettings;
// A view of the first kInputBands entries of the table the output bands use whole, so input and
// output bands of the same number reset to the same frequency.
constexpr std::span<const uint32_t> kInputBandFrequencies{S::kBandFrequencies.data(), S::kInputBands};

} // namespace

const SPinLockOptions& CKoraDevice::LockOptions() const
{
    return kLockOptions;
}

// Builds the frame for a zero-based slot without queueing it; both timeouts are handed over and
// the frame builder gets no lock or state change from here.
std::unique_ptr<CMessage> CKoraDevice::BuildStoreMessage(int slot) const
{
    return BuildStoreFrame(slot, kPresetTimeoutUsb, kPresetTimeoutUdp);
}

// Copies the current settings into a zero-based slot and queues the matching store command. A slot
// outside 0 to kStoredPresets - 1 is ignored, without even a redraw.
void CKoraDevice::StorePreset(int slot)
{
    if (slot < 0 || slot >= kStoredPresets)
        return;
    {
        // One lock spans the copy and the queueing, so the slot and the message queue change
        // together for other holders of this lock. It ends before the panel is redrawn.
        CScopedLock lock(*this);
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        StoreIntoSlot(SPresetSlots<CKoraPresetHeader, CKoraSettings>{*m_current, m_currentHeader, m_presetHeaders,
                                                                     m_presetSettings, m_used, m_info.currentPreset},
                      slot);
        CKoraSettings& settings = m_presetSettings[slot];
        // Works on the slot's copy, not on m_current. The lambda turns a channel and band into
        // that copy's filter: channels below kInputs are inputs, and channel kInputs is output 0.
        // Inputs may have fewer bands than outputs, so a band past its side's count yields null
        // instead of an index into the next channel's bands.
        StoreBypassedBandsActive(std::span<const uint8_t>(m_eqDefeat), std::span<const int32_t>(m_eqDefeatWords),
                                 GetId(), [&settings](int c, int b) -> CFilterObj* {
                                     if (c < kInputs)
                                         return b < S::kInputBands ? &settings.inputBands[S::InputBand(c, b)]
                                                                   : nullptr;
                                     return b < S::kOutputBands ? &settings.outputBands[S::OutputBand(c - kInputs, b)]
                                                                : nullptr;
                                 });
        QueueMessage(std::move(message));
    }
    RedrawPanel();
}

void CKoraDevice::StoreCurrentPreset()
{
    StorePreset(m_selectedPreset);
}

// Queues the delete command for the selected slot, then clears the program's copy under the same
// lock. The announcement waits until the lock is released.
void CKoraDevice::DeletePreset()
{
    const int slot = m_selectedPreset;
    if (slot < 0 || slot >= kStoredPresets)
        return;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kDeleteCommand, static_cast<uint32_t>(slot));
        // The wait depends on the connection: 2000 with a USB handle, 100 without one.
        message->SetTimeout(GetUsbHandle() ? kPresetTimeoutUsb : kPresetTimeoutUdp);
        QueueMessage(std::move(message));
        DeleteFromSlot(SPresetSlots<CKoraPresetHeader, CKoraSettings>{*m_current, m_currentHeader, m_presetHeaders,
                                                                      m_presetSettings, m_used, m_info.currentPreset},
                       slot, CDeviceInfo::kPresetNumberMask);
    }
    AnnouncePresetDeleted(*this, kCurrentPresetNameParameter);
}

// Toggles between the two rates: 48000 becomes 96000, and any other value, not just 96000, becomes
// 48000. The field changes first because the message and the panel both read the new rate from it.
void CKoraDevice::SwitchSampleRate()
{
    m_info.sampleRate = m_info.sampleRate == kBaseRate ? kDoubleRate : kBaseRate;
    QueueLocked(std::make_unique<CMessage>(0, kSampleRateCommand, m_info.sampleRate));
    SetPanelSampleRate(m_info.sampleRate);
    RedrawPanel();
}

// Queues parts of the current settings, which are preset 0 in the settings messages, in the order
// listed. A part number that yields no message is skipped. It takes no lock itself; the callers
// here hold it.
void CKoraDevice::QueueParts(std::initializer_list<int> parts)
{
    for (int part : parts)
        if (auto message = BuildSettingsMessage(0, part))
            QueueMessage(std::move(message));
}

// The hooks can be null, so only the redraw is unconditional.
void CKoraDevice::RefreshPanelGraphs()
{
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateGraphs();
    RedrawPanel();
}

// Resets the current settings and header and sends them to the device; the stored slots are not
// touched.
void CKoraDevice::ResetToDefaults()
{
    {
        CScopedLock lock(*this);
        InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
        // The defeat state describes the bands just replaced; left in place, it would apply to the
        // new defaults.
        m_eqDefeat.fill(0);
        m_eqDefeatWords.fill(0);
        // All eight, also the two a six-output model lacks.
        MuteOutputs(m_current->gains);
        // Comes after the muting so that the messages carry the muted gains. Part 3 goes ahead of
        // the header here, unlike in a slot push.
        QueueParts({3, kHeaderPart, 0, 1, 2});
    }
    m_info.currentPreset = 0;
    RefreshPanelGraphs();
}

// Resets the unlocked bands of the channel and those linked to it, on its own side only. Channels
// count inputs first, then outputs; a number outside both ranges resets and sends nothing but
// still redraws.
void CKoraDevice::ResetChannelPeq(int channel)
{
    {
        CScopedLock lock(*this);
        if (channel >= 0 && channel < kInputs) {
            // Bit i of the mask stands for input i: a mask of 5 resets inputs 0 and 2. The shift
            // binds before the AND, so no parentheses are needed.
            for (int i = 0; i < kInputs; ++i)
                if (m_currentHeader.linkMasks[channel] >> i & 1)
                    DefaultObjects::ResetUnlockedBands(&m_current->inputBands[S::InputBand(i, 0)],
                                                       kInputBandFrequencies);
            QueueParts({0});
        } else if (channel >= kInputs && channel < kChannels) {
            for (int o = kInputs; o < kChannels; ++o)
                if (IsChannelLinked(channel, o))
                    DefaultObjects::ResetUnlockedBands(&m_current->outputBands[S::OutputBand(o - kInputs, 0)],
                                                       S::kBandFrequencies);
            // Output bands need two parts sent, input bands only part 0.
            QueueParts({1, 2});
        }
    }
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateEqGraphs();
    RedrawPanel();
}

bool CKoraDevice::Serialize(CXPArchive& ar)
{
    if (!CDSPDevice::Serialize(ar))
        return false;
    // Only the stored presets are written; a file may list any slot of the
    // store.
    const std::size_t slots = ar.IsStoring() ? kStoredPresets : kPresetCount;
    // The three spans share one count, so index n means the same slot in the headers, the settings
    // and the used flags.
    const SPresetStore<CDeviceInfo, CKoraPresetHeader, CKoraSettings> store{
        m_info,
        *m_current,
        m_currentHeader,
        std::span<CKoraPresetHeader>(m_presetHeaders.data(), slots),
        std::span<CKoraSettings>(m_presetSettings.data(), slots),
        std::span<uint8_t>(m_used.data(), slots)};
    if (!SerializePresetStore(ar, store))
        return false;
    // Shown only once a load has fully succeeded; a failure in either step above returns earlier.
    if (!ar.IsStoring())
        ShowLoadedSystemFile();
    return true;
}

// Captures the current settings and header, not the stored slots, tagged with this device's id.
// Returns null when no bytes were produced, so callers must check.
std::unique_ptr<CSnapshotBlob> CKoraDevice::CreateSnapshotBlob()
{
    std::vector<uint8_t> bytes = CreateSettingsBlob(m_currentHeader, *m_current, true);
    if (bytes.empty())
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), std::move(bytes));
}

void CKoraDevice::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    ApplySettingsBlob(blob.data, m_currentHeader, *m_current);
    // Cleared for the same reason as in a reset: the flags belong to the bands that were current
    // before.
    m_eqDefeat.fill(0);
    m_eqDefeatWords.fill(0);
    {
        // Sent whether or not the blob was taken: the device follows the
        // settings the program shows.
        CScopedLock lock(*this);
        QueueParts({kHeaderPart, 0, 1, 2, 3});
    }
    // The current settings no longer stand for a stored preset, so the number goes back to 0.
    m_info.currentPreset = 0;
    RefreshPanelGraphs();
}
