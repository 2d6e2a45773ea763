/*
 * Keeps a staging table with the low byte of each output object's lock field. The constructor
 * fills it, the dialog edits it through the pointers GetLockByte returns, and Apply puts the bytes
 * back. Until Apply runs the settings are untouched, so dropping the object drops the edits. The
 * constructor and Apply must pair the same objects with the same fields.
 */
#include "devices/mirta/MirtaLockedSettings.h"

namespace {

constexpr int kInputs = CMirtaSettings::kInputs;

template <class T>
uint8_t LockOf(const T& object)
{
    return static_cast<uint8_t>(object.GetSettings().lock & 0xFF);
}

template <class T>
void SetLockByte(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    using Lock = decltype(s.lock);
    // In a wider lock field the bits above the low byte survive: 0x1234 with lock 0x56 becomes
    // 0x1256.
    s.lock = static_cast<Lock>((s.lock & ~Lock(0xFF)) | lock);
    object.SetSettings(s);
}

} // namespace

CMirtaLockedSettings::CMirtaLockedSettings(CMirtaSettings& settings, const CMirtaPresetHeader& header)
    : m_settings(settings), m_header(header)
{
    for (int o = 0; o < kOutputs; ++o) {
        SOutputLocks& locks = m_locks[o];
        for (int b = 0; b < kBands; ++b)
            locks.bands[b] = LockOf(m_settings.outputBands[CMirtaSettings::OutputBand(o, b)]);
        locks.limiter = LockOf(m_settings.limiters[o]);
        // Delays and gains are indexed by channel with the inputs first, hence kInputs + o; the
        // other arrays count outputs from 0.
        locks.delay = LockOf(m_settings.delays[kInputs + o]);
        locks.highPass = LockOf(m_settings.outputHighPass[o]);
        locks.lowPass = LockOf(m_settings.outputLowPass[o]);
        locks.channel = LockOf(m_settings.gains[kInputs + o]);
        locks.offset = LockOf(m_settings.offsetGains[o]);
    }
}

uint8_t CMirtaLockedSettings::GetLinkMask(int output)
{
    return output >= 0 && output < kOutputs ? m_header.linkMasks[kInputs + output] : 0;
}

uint8_t* CMirtaLockedSettings::GetLockByte(ELockByte kind, int output, int band)
{
    // A bad output gives null. The pointers lead into m_locks, so they must not outlive this
    // object.
    if (output < 0 || output >= kOutputs)
        return nullptr;
    SOutputLocks& locks = m_locks[output];
    switch (kind) {
    case ELockByte::Band:
        // The band matters for this kind alone; the other kinds ignore it.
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
        return &locks.offset;
    }
    return nullptr;
}

void CMirtaLockedSettings::Apply()
{
    for (int o = 0; o < kOutputs; ++o) {
        const SOutputLocks& locks = m_locks[o];
        for (int b = 0; b < kBands; ++b)
            SetLockByte(m_settings.outputBands[CMirtaSettings::OutputBand(o, b)], locks.bands[b]);
        SetLockByte(m_settings.limiters[o], locks.limiter);
        SetLockByte(m_settings.delays[kInputs + o], locks.delay);
        SetLockByte(m_settings.outputHighPass[o], locks.highPass);
        SetLockByte(m_settings.outputLowPass[o], locks.lowPass);
        SetLockByte(m_settings.gains[kInputs + o], locks.channel);
        SetLockByte(m_settings.offsetGains[o], locks.offset);
    }
}
