#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"

// One pass over a record's fields in their archive order, for both
// directions: a store archive writes each field, a load archive reads each
// into its field. Once a read fails nothing more is read, as in a chain of
// &&, and the record is no longer whole.
//
// A record of fixed fields alone can instead be measured (no field is
// touched) and then decoded from bytes read in one go.
class CRecordFields
{
public:
    // What Measured() gives once a field of variable length was met.
    static constexpr std::size_t kVariable = std::numeric_limits<std::size_t>::max();

    explicit CRecordFields(CXPArchive& ar)
        : m_ar(&ar), m_mode(ar.IsStoring() ? EMode::Store : EMode::Load)
    {
    }
    // Counts the bytes of the fields it is given.
    static CRecordFields Measuring() { return CRecordFields(EMode::Measure, nullptr, 0); }
    // Reads the fields from `size` bytes the caller holds.
    CRecordFields(const uint8_t* bytes, std::size_t size) : CRecordFields(EMode::Decode, bytes, size) {}

    // Four bytes.
    void Int(int32_t& value)
    {
        Field([&] { m_ar->WriteInt(value); }, [&] { return m_ar->ReadInt(value); }, 4,
              [&](const uint8_t* at) { value = GetI32LE(at); });
    }
    void Int(uint32_t& value)
    {
        Field([&] { m_ar->WriteInt(value); }, [&] { return m_ar->ReadInt(value); }, 4,
              [&](const uint8_t* at) { value = GetU32LE(at); });
    }
    // Eight bytes, the low word first.
    void Int64(int64_t& value);
    void Byte(uint8_t& value)
    {
        Field([&] { m_ar->WriteByte(value); }, [&] { return m_ar->ReadByte(value); }, 1,
              [&](const uint8_t* at) { value = *at; });
    }
    // A byte kept in an int: the low byte is written, the byte read is widened.
    void Byte(int32_t& value);
    // `size` bytes as they stand, in one copy.
    void Bytes(uint8_t* data, std::size_t size)
    {
        Field([&] { m_ar->Write(data, size); }, [&] { return m_ar->Read(data, size); }, size,
              [&](const uint8_t* at) { std::memcpy(data, at, size); });
    }
    // `count` four-byte values, in one copy.
    void Ints(int32_t* values, std::size_t count)
    {
        const std::size_t size = count > kVariable / 4 ? kVariable : 4 * count;
        Field([&] { m_ar->WriteInts(values, count); }, [&] { return m_ar->ReadInts(values, count); }, size,
              [&](const uint8_t* at) {
                  for (std::size_t i = 0; i < count; ++i)
                      values[i] = GetI32LE(at + 4 * i);
              });
    }
    // u32 length and the bytes.
    void String(std::string& text)
    {
        Field([&] { m_ar->WriteString(text); }, [&] { return m_ar->ReadString(text); });
    }
    void Blob(std::vector<uint8_t>& bytes);
    // A record of its own, by its Serialize...
    template <class T>
    void Record(T& record)
    {
        Field([&] { record.Serialize(*m_ar); }, [&] { return record.Serialize(*m_ar); });
    }
    // ...or by a function bool(T&, CXPArchive&).
    template <class T, class F>
    void Record(T& record, F serialize)
    {
        Field([&] { serialize(record, *m_ar); }, [&] { return serialize(record, *m_ar); });
    }

    // Every field so far was read whole; always true while storing. Decoding:
    // also false once a field ran past the bytes.
    bool IsWhole() const { return m_whole; }
    // Measuring: the bytes counted, or kVariable.
    std::size_t Measured() const { return m_measured; }
    // Decoding: every byte was taken by a field.
    bool TookAll() const { return m_at == m_end; }

private:
    enum class EMode { Store, Load, Measure, Decode };

    CRecordFields(EMode mode, const uint8_t* bytes, std::size_t size)
        : m_mode(mode), m_at(bytes), m_end(bytes + size)
    {
    }

    // A field of variable length: it cannot be measured or decoded.
    template <class Write, class Read>
    void Field(Write write, Read read)
    {
        Field(write, read, kVariable, [](const uint8_t*) {});
    }
    template <class Write, class Read, class Decode>
    void Field(Write write, Read read, std::size_t size, Decode decode)
    {
        switch (m_mode) {
        case EMode::Store:
            write();
            break;
        case EMode::Load:
            if (m_whole)
                m_whole = read();
            break;
        case EMode::Measure:
            m_measured = size == kVariable || m_measured > kVariable - 1 - size ? kVariable : m_measured + size;
            break;
        case EMode::Decode:
            if (m_whole && size != kVariable && size <= static_cast<std::size_t>(m_end - m_at)) {
                decode(m_at);
                m_at += size;
            } else {
                m_whole = false;
            }
            break;
        }
    }

    CXPArchive* m_ar = nullptr;
    const EMode m_mode;
    bool m_whole = true;
    std::size_t m_measured = 0;
    const uint8_t* m_at = nullptr;
    const uint8_t* m_end = nullptr;
};
