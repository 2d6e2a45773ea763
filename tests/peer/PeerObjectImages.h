#pragma once
// The processing objects' block images as the simulated processors read and
// write them, field by field from the wire tables, apart from the families'
// codecs. Thresholds are as the wire carries them: relative to the device's
// reference level.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace PeerImages {

struct SGain {
    bool operator==(const SGain&) const = default;
    int32_t gain = 0, secondLevel = 0, thirdLevel = 0;
    uint8_t flags = 0, lock = 0;
};
struct SDelay {
    bool operator==(const SDelay&) const = default;
    uint32_t delay = 0, secondDelay = 0;
    uint8_t lock = 0;
};
struct SFilter {
    bool operator==(const SFilter&) const = default;
    uint32_t frequency = 0;
    int32_t gain = 0;
    uint32_t q = 0;
    uint8_t type = 0, bypass = 0, lock = 0;
};
struct SShortFilter {
    bool operator==(const SShortFilter&) const = default;
    uint32_t frequency = 0;
    uint8_t type = 0, bypass = 0, lock = 0;
};
struct SCompressor {
    bool operator==(const SCompressor&) const = default;
    int32_t threshold = 0;
    uint32_t attack = 0, release = 0;
    int32_t ratio = 0, knee = 0;
    uint8_t lock = 0;
};
struct SDeqBand {
    bool operator==(const SDeqBand&) const = default;
    int32_t threshold = 0;
    uint32_t attack = 0, release = 0;
    int32_t ratio = 0, level9 = 0;
    uint8_t deviceByteB = 0;
    uint32_t frequency = 0;
    int32_t maxEffect = 0;
    uint32_t q = 0;
    uint8_t type = 0, bypass = 0, deviceByteA = 0;
    uint32_t modeWord = 0;
};
struct SLimiter {
    bool operator==(const SLimiter&) const = default;
    int32_t threshold = 0;
    uint32_t attack = 0;
    int32_t multiplierA = 0, knee = 0, multiplierB = 0, mode = 0;
    uint8_t lock = 0;
};

// Reads or writes one image in table order; spare bytes are skipped on
// reading and zero on writing.
class CCursor
{
public:
    explicit CCursor(uint8_t* data) : m_data(data) {}
    explicit CCursor(const uint8_t* data) : m_data(const_cast<uint8_t*>(data)), m_reading(true) {}

    template <class T>
    CCursor& Word(T& value)
    {
        if (m_reading) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= static_cast<uint32_t>(m_data[m_at + i]) << (8 * i);
            value = static_cast<T>(v);
        } else {
            const auto v = static_cast<uint32_t>(value);
            for (int i = 0; i < 4; ++i)
                m_data[m_at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        m_at += 4;
        return *this;
    }
    CCursor& Byte(uint8_t& value)
    {
        if (m_reading)
            value = m_data[m_at];
        else
            m_data[m_at] = value;
        ++m_at;
        return *this;
    }
    CCursor& Spare(std::size_t count)
    {
        if (!m_reading)
            std::fill_n(m_data + m_at, count, 0);
        m_at += count;
        return *this;
    }
    std::size_t At() const { return m_at; }

private:
    uint8_t* m_data;
    bool m_reading = false;
    std::size_t m_at = 0;
};

// gain, second level, third level, flags, lock, 2 spare: 16
inline void Image(CCursor& c, SGain& g)
{
    c.Word(g.gain).Word(g.secondLevel).Word(g.thirdLevel).Byte(g.flags).Byte(g.lock).Spare(2);
}
// delay, second delay, lock, 3 spare: 12
inline void Image(CCursor& c, SDelay& d)
{
    c.Word(d.delay).Word(d.secondDelay).Byte(d.lock).Spare(3);
}
// frequency, gain, Q, type, bypass, lock, spare: 16
inline void Image(CCursor& c, SFilter& f)
{
    c.Word(f.frequency).Word(f.gain).Word(f.q).Byte(f.type).Byte(f.bypass).Byte(f.lock).Spare(1);
}
// frequency, type, bypass, lock, spare: 8
inline void Image(CCursor& c, SShortFilter& f)
{
    c.Word(f.frequency).Byte(f.type).Byte(f.bypass).Byte(f.lock).Spare(1);
}
// threshold, attack, release, ratio, knee, lock, 3 spare: 24
inline void Image(CCursor& c, SCompressor& k)
{
    c.Word(k.threshold).Word(k.attack).Word(k.release).Word(k.ratio).Word(k.knee).Byte(k.lock).Spare(3);
}
// threshold, attack, release, ratio, level 9, byte B, 3 spare, frequency,
// max effect, Q, type, bypass, byte A, spare, mode word: 44
inline void Image(CCursor& c, SDeqBand& d)
{
    c.Word(d.threshold).Word(d.attack).Word(d.release).Word(d.ratio).Word(d.level9).Byte(d.deviceByteB).Spare(3);
    c.Word(d.frequency).Word(d.maxEffect).Word(d.q).Byte(d.type).Byte(d.bypass).Byte(d.deviceByteA).Spare(1);
    c.Word(d.modeWord);
}
// threshold, attack, multiplier A, knee, multiplier B, mode, lock, 3 spare: 28
inline void Image(CCursor& c, SLimiter& l)
{
    c.Word(l.threshold).Word(l.attack).Word(l.multiplierA).Word(l.knee).Word(l.multiplierB).Word(l.mode);
    c.Byte(l.lock).Spare(3);
}
} // namespace PeerImages
