/*
 * Stages the lock bytes of a preset's output objects so that they can be edited through plain
 * pointers. The constructor reads them into m_locks, GetLockByte hands out addresses inside that
 * array, and Apply writes it back, so edits are dropped if Apply is not called. Settings and
 * header are held by reference and must outlive the object.
 */
#include "devices/loma/LomaLockedSettings.h"

#include <algorithm>

#include "devices/loma/LomaModels.h"

namespace {

// Reads the object's settings afresh and changes only the lock, so its other fields keep the
// values they have when Apply runs.
template <class T>
void SetLockByte(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}

} // namespace

CLomaLockedSettings::CLomaLockedSettings(CLomaSettings& settings, const CLomaPresetHeader& header,
                                         const SLomaModel& model)
    : m_settings(settings),
      m_header(header),
      m_inputs(std::clamp(model.inputs, 0, CLomaSettings::kInputs)),
      m_outputs(std::clamp(model.outputs, 0, CLomaSettings::kOutputs))
{
    for (int o = 0; o < m_outputs; ++o) {
        SOutputLocks& locks = m_locks[o];
        for (int b = 0; b < kBands; ++b)
            locks.bands[b] = m_settings.outputBands[CLomaSettings::OutputBand(o, b)].GetSettings().lock;
        // This lock is wider than a byte. Only its low eight bits are staged, and Apply keeps the
        // rest.
        locks.limiter = static_cast<uint8_t>(m_settings.limiters[o].GetSettings().lock & 0xFF);
        // Delays and gains are indexed by channel, the other objects by output: with 2 inputs,
        // output 1 has delay 3 but limiter 1.
        locks.delay = m_settings.delays[m_inputs + o].GetSettings().lock;
        locks.highPass = m_settings.outputHighPass[o].GetSettings().lock;
        locks.lowPass = m_settings.outputLowPass[o].GetSettings().lock;
        locks.channel = m_settings.gains[m_inputs + o].GetSettings().lock;
    }
}

uint8_t CLomaLockedSettings::GetLinkMask(int output)
{
    return output >= 0 && output < m_outputs ? m_header.outputLinkMasks[output] : 0;
}

// Null means there is no such byte, so callers must test the result. The band counts only for
// ELockByte::Band.
uint8_t* CLomaLockedSettings::GetLockByte(ELockByte kind, int output, int band)
{
    if (output < 0 || output >= m_outputs)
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

void CLomaLockedSettings::Apply()
{
    for (int o = 0; o < m_outputs; ++o) {
        const SOutputLocks& locks = m_locks[o];
        for (int b = 0; b < kBands; ++b)
            SetLockByte(m_settings.outputBands[CLomaSettings::OutputBand(o, b)], locks.bands[b]);
        auto limiter = m_settings.limiters[o].GetSettings();
        // A lock of 0x1203 with a staged byte of 0x01 becomes 0x1201.
        limiter.lock = (limiter.lock & ~0xFF) | locks.limiter;
        m_settings.limiters[o].SetSettings(limiter);
        SetLockByte(m_settings.delays[m_inputs + o], locks.delay);
        SetLockByte(m_settings.outputHighPass[o], locks.highPass);
        SetLockByte(m_settings.outputLowPass[o], locks.lowPass);
        SetLockByte(m_settings.gains[m_inputs + o], locks.channel);
    }
}
