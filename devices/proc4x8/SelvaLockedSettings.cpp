/*
 * Stages the lock bytes of a preset's output objects so that an editor can change them through
 * plain pointers. The constructor copies them out, GetLockByte hands out pointers into the staging
 * copy, and Apply writes it back. The FIR word is not staged: its pointer leads straight into the
 * header, so a change there counts without Apply. Settings and header are held by reference and
 * must outlive this object.
 */
#include "devices/proc4x8/SelvaLockedSettings.h"

#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"

namespace {

template <class T>
void SetLockByte(T& object, uint8_t lock)
{
    // The other fields go back as they are at this moment, so changes made to them since
    // construction survive.
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

} // namespace

CSelvaLockedSettings::CSelvaLockedSettings(CSelvaSettings& settings, CSelvaPresetHeader& header)
    : m_settings(settings), m_header(header)
{
    for (int k = 0; k < kOutputs; ++k) {
        SOutputLocks& locks = m_locks[k];
        for (int b = 0; b < kBands; ++b)
            locks.bands[b] = m_settings.outputBands[CSelvaSettings::OutputBand(k, b)].GetSettings().lock;
        // Only the low eight bits are staged; Apply keeps the rest of the field.
        locks.limiter = static_cast<uint8_t>(m_settings.limiters[k].GetSettings().lock & 0xFF);
        // Delays, gains and link masks list the inputs first, so output k sits at kInputs + k.
        locks.delay = m_settings.delays[CSelvaSettings::kInputs + k].GetSettings().lock;
        locks.highPass = m_settings.outputHighPass[k].GetSettings().lock;
        locks.lowPass = m_settings.outputLowPass[k].GetSettings().lock;
        locks.channel = m_settings.gains[CSelvaSettings::kInputs + k].GetSettings().lock;
    }
}

uint8_t CSelvaLockedSettings::GetLinkMask(int output)
{
    if (output < 0 || output >= kOutputs)
        return 0;
    return m_header.linkMasks[CSelvaSettings::kInputs + output];
}

// The band matters for ELockByte::Band alone. Callers must expect null for an output or band out
// of range and for BandGain, which has no staged byte.
uint8_t* CSelvaLockedSettings::GetLockByte(ELockByte kind, int output, int band)
{
    if (output < 0 || output >= kOutputs)
        return nullptr;
    SOutputLocks& locks = m_locks[output];
    switch (kind) {
    case ELockByte::Band:
        return band >= 0 && band < kBands ? &locks.bands[band] : nullptr;
    case ELockByte::Limiter:
        return &locks.limiter;
    case ELockByte::Delay:
        return &locks.delay;
    case ELockByte::HighPass:
        return &locks.highPass;
    case ELockByte::LowPass:
        return &locks.lowPass;
    case ELockByte::ChannelFlags:
        return &locks.channel;
    case ELockByte::BandGain:
        return nullptr;
    }
    return nullptr;
}

uint32_t* CSelvaLockedSettings::GetFirLockWord()
{
    return &m_header.firOptions;
}

void CSelvaLockedSettings::Apply()
{
    for (int k = 0; k < kOutputs; ++k) {
        const SOutputLocks& locks = m_locks[k];
        for (int b = 0; b < kBands; ++b)
            SetLockByte(m_settings.outputBands[CSelvaSettings::OutputBand(k, b)], locks.bands[b]);
        auto limiter = m_settings.limiters[k].GetSettings();
        // A field of 0x1234 with a staged byte of 0x56 becomes 0x1256.
        limiter.lock = (limiter.lock & ~0xFF) | locks.limiter;
        m_settings.limiters[k].SetSettings(limiter);
        SetLockByte(m_settings.delays[CSelvaSettings::kInputs + k], locks.delay);
        SetLockByte(m_settings.outputHighPass[k], locks.highPass);
        SetLockByte(m_settings.outputLowPass[k], locks.lowPass);
        SetLockByte(m_settings.gains[CSelvaSettings::kInputs + k], locks.channel);
    }
}
