/*
 * Holds the longer field kinds of a record pass. Each hands Field one action per mode, and Field
 * runs the one that fits; a kind given without size and decoder, such as Blob, makes the record
 * unmeasurable.
 */
#include "core/codec/RecordFields.h"

void CRecordFields::Int64(int64_t& value)
{
    Field(
        [&] {
            const auto raw = static_cast<uint64_t>(value);
            // Low word first: 0x100000002 is stored as 2, then 1.
            m_ar->WriteInt(static_cast<uint32_t>(raw));
            m_ar->WriteInt(static_cast<uint32_t>(raw >> 32));
        },
        [&] {
            uint32_t low = 0;
            uint32_t high = 0;
            // Both words must arrive before value is assigned, so a cut record never leaves half a
            // number.
            if (!m_ar->ReadInt(low) || !m_ar->ReadInt(high))
                return false;
            value = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
            return true;
        },
        8,
        [&](const uint8_t* at) {
            value = static_cast<int64_t>((static_cast<uint64_t>(GetU32LE(at + 4)) << 32) | GetU32LE(at));
        });
}

void CRecordFields::Byte(int32_t& value)
{
    Field([&] { m_ar->WriteByte(static_cast<uint8_t>(value)); },
          [&] {
              uint8_t byte = 0;
              if (!m_ar->ReadByte(byte))
                  return false;
              // Widened without sign: a stored 0xFF comes back as 255, not -1.
              value = byte;
              return true;
          },
          1, [&](const uint8_t* at) { value = *at; });
}

void CRecordFields::Blob(std::vector<uint8_t>& bytes)
{
    Field(
        [&] {
            m_ar->WriteInt(static_cast<uint32_t>(bytes.size()));
            m_ar->Write(bytes.data(), bytes.size());
        },
        [&] {
            uint32_t length = 0;
            return m_ar->ReadInt(length) && m_ar->ReadBytes(bytes, length);
        });
}
