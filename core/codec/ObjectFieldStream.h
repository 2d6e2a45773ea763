#pragma once
// A settings record's objects in archive order: each is stored, or read in
// turn until one fails, after which nothing more is read.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "core/codec/FaultLog.h"
#include "core/codec/XPArchive.h"

class CObjectFieldStream
{
public:
    explicit CObjectFieldStream(CXPArchive& ar) : m_ar(ar) {}

    template <class Object>
    void operator()(Object& object)
    {
        if (m_ar.IsStoring())
            object.Serialize(m_ar);
        else if (m_whole)
            m_whole = object.Serialize(m_ar);
    }

    // True while every object read so far was read whole.
    bool Whole() const { return m_whole; }

private:
    CXPArchive& m_ar;
    bool m_whole = true;
};

// Into a record whose caller undoes a failed read itself (a scratch copy, or
// what it kept): records that can read in place (ReadInPlace) spare the
// scratch copy their Serialize would make.
template <class Record>
bool ReadIntoScratch(CXPArchive& ar, Record& scratch)
{
    if constexpr (requires { scratch.ReadInPlace(ar); })
        return scratch.ReadInPlace(ar);
    else
        return scratch.Serialize(ar);
}

// A settings record: its version word, then its objects. A read lands only
// when whole and of a version from oldest to newest, through the record's
// own assignment (which keeps its reference levels); afterRead, when given,
// mends what an older version lacked before it lands.
template <class Record>
bool SerializeObjectRecord(CXPArchive& ar, Record& record, bool (Record::*fields)(CXPArchive&), uint32_t newest,
                           uint32_t oldest, const char* faultName,
                           std::type_identity_t<void (*)(Record&, uint32_t)> afterRead = nullptr)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(newest);
            (record.*fields)(ar);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version < oldest || version > newest)
            return false;
        auto read = std::make_unique<Record>(record);
        if (!((*read).*fields)(ar))
            return false;
        if (afterRead)
            afterRead(*read, version);
        record = *read;
        return true;
    } catch (...) {
        ReportCodecFault(faultName);
        return false;
    }
}
