#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codec/XPArchive.h"

// One pass over a record's fields in their archive order, for both
// directions: a store archive writes each field, a load archive reads each
// into its field. Once a read fails nothing more is read, as in a chain of
// &&, and the record is no longer whole.
class CRecordFields
{
public:
    explicit CRecordFields(CXPArchive& ar)
        : m_ar(ar), m_storing(ar.IsStoring())
    {
    }

    // Four bytes.
    void Int(int32_t& value)
    {
        Field([&] { m_ar.WriteInt(value); }, [&] { return m_ar.ReadInt(value); });
    }
    void Int(uint32_t& value)
    {
        Field([&] { m_ar.WriteInt(value); }, [&] { return m_ar.ReadInt(value); });
    }
    // Eight bytes, the low word first.
    void Int64(int64_t& value);
    void Byte(uint8_t& value)
    {
        Field([&] { m_ar.WriteByte(value); }, [&] { return m_ar.ReadByte(value); });
    }
    // A byte kept in an int: the low byte is written, the byte read is widened.
    void Byte(int32_t& value);
    // `size` bytes as they stand, in one copy.
    void Bytes(uint8_t* data, std::size_t size)
    {
        Field([&] { m_ar.Write(data, size); }, [&] { return m_ar.Read(data, size); });
    }
    // `count` four-byte values, in one copy.
    void Ints(int32_t* values, std::size_t count)
    {
        Field([&] { m_ar.WriteInts(values, count); }, [&] { return m_ar.ReadInts(values, count); });
    }
    // u32 length and the bytes.
    void String(std::string& text)
    {
        Field([&] { m_ar.WriteString(text); }, [&] { return m_ar.ReadString(text); });
    }
    void Blob(std::vector<uint8_t>& bytes);
    // A record of its own, by its Serialize...
    template <class T>
    void Record(T& record)
    {
        Field([&] { record.Serialize(m_ar); }, [&] { return record.Serialize(m_ar); });
    }
    // ...or by a function bool(T&, CXPArchive&).
    template <class T, class F>
    void Record(T& record, F serialize)
    {
        Field([&] { serialize(record, m_ar); }, [&] { return serialize(record, m_ar); });
    }

    // Every field so far was read whole; always true while storing.
    bool IsWhole() const { return m_whole; }

private:
    template <class Write, class Read>
    void Field(Write write, Read read)
    {
        if (m_storing)
            write();
        else if (m_whole)
            m_whole = read();
    }

    CXPArchive& m_ar;
    const bool m_storing;
    bool m_whole = true;
};
