/*
 * Stages the lock bytes of a preset copy's output objects, so that a dialog can edit them and a
 * cancel leaves the copy unchanged. The constructor takes the bytes in, the dialog edits them
 * through the pointers that GetLockByte returns, and Apply puts them back once a password has
 * come. Settings and header are held by reference, so both must outlive the object.
 */
#include "devices/kora/KoraLockedSettings.h"

#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/shared/DeviceDialogs.h"

namespace {

template <class T>
void SetLockByte(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

} // namespace

CKoraLockedSettings::CKoraLockedSettings(CKoraSettings& settings, CKoraPresetHeader& header)
    : m_settings(settings), m_header(header)
{
    for (int k = 0; k < kOutputs; ++k) {
        SOutputLocks& locks = m_locks[k];
        for (int b = 0; b < kBands; ++b)
            locks.bands[b] = m_settings.outputBands[CKoraSettings::OutputBand(k, b)].GetSettings().lock;
        // This lock word is wider than a byte and only its low 8 bits are staged: 0x0103 is staged
        // as 0x03.
        locks.limiter = static_cast<uint8_t>(m_settings.limiters[k].GetSettings().lock & 0xFF);
        // Delays and gains hold the inputs first, so output 2 sits at kInputs + 2.
        locks.delay = m_settings.delays[CKoraSettings::kInputs + k].GetSettings().lock;
        locks.highPass = m_settings.outputHighPass[k].GetSettings().lock;
        locks.lowPass = m_settings.outputLowPass[k].GetSettings().lock;
        locks.channel = m_settings.gains[CKoraSettings::kInputs + k].GetSettings().lock;
    }
}

uint8_t CKoraLockedSettings::GetLinkMask(int output)
{
    if (output < 0 || output >= kOutputs)
        return 0;
    return m_header.linkMasks[CKoraSettings::kInputs + output];
}

// Null means that there is no such byte, whether for an output or band out of range or for the
// band gain, so callers must test the result.
uint8_t* CKoraLockedSettings::GetLockByte(ELockByte kind, int output, int band)
{
    if (output < 0 || output >= kOutputs)
        return nullptr;
    SOutputLocks& locks = m_locks[output];
    switch (kind) {
    case ELockByte::Band: return band >= 0 && band < kBands ? &locks.bands[band] : nullptr;
    case ELockByte::Limiter: return &locks.limiter;
    case ELockByte::Delay: return &locks.delay;
    case ELockByte::HighPass: return &locks.highPass;
    case ELockByte::LowPass: return &locks.lowPass;
    case ELockByte::ChannelFlags: return &locks.channel;
    case ELockByte::BandGain: return nullptr;
    }
    return nullptr;
}

void CKoraLockedSettings::Apply()
{
    for (int k = 0; k < kOutputs; ++k) {
        const SOutputLocks& locks = m_locks[k];
        for (int b = 0; b < kBands; ++b)
            SetLockByte(m_settings.outputBands[CKoraSettings::OutputBand(k, b)], locks.bands[b]);
        auto limiter = m_settings.limiters[k].GetSettings();
        // The bits above the low byte survive: 0x0103 with a staged 0x05 becomes 0x0105.
        limiter.lock = (limiter.lock & ~0xFF) | locks.limiter;
        m_settings.limiters[k].SetSettings(limiter);
        SetLockByte(m_settings.delays[CKoraSettings::kInputs + k], locks.delay);
        SetLockByte(m_settings.outputHighPass[k], locks.highPass);
        SetLockByte(m_settings.outputLowPass[k], locks.lowPass);
        SetLockByte(m_settings.gains[CKoraSettings::kInputs + k], locks.channel);
    }
}

std::optional<std::string> RunKoraLockedSettingsDialog(CKoraSettings& settings, CKoraPresetHeader& header)
{
    CKoraLockedSettings locks(settings, header);
    std::optional<std::string> password = RunLockedSettingsDialog(locks);
    if (password)
        locks.Apply();
    return password;
}
