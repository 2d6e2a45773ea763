#pragma once
// Records of fixed fields, read all or nothing. Each names its fields once,
// in their archive order, in a function `fields(CRecordFields&, Record&)`
// that serves both directions.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/codec/FaultLog.h"
#include "core/codec/RecordFields.h"
#include "core/codec/XPArchive.h"

// The version word of a record that has only version 1: written to a store
// archive (true); read from a load archive, true when it is 1.
inline bool SerializeRecordVersion(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1u);
        return true;
    }
    uint32_t version = 0;
    return ar.ReadInt(version) && version == 1;
}

// Storing writes the fields and answers whether the stream is still good.
// Loading reads them into a default-made scratch record and assigns that to
// `record` only when every field was read (true); otherwise `record` stays as
// it was.
template <class Record, class Fields>
bool SerializeRecordFields(CXPArchive& ar, Record& record, Fields&& fields)
{
    if (ar.IsStoring()) {
        CRecordFields io(ar);
        fields(io, record);
        return ar.IsGood();
    }
    Record read{};
    CRecordFields io(ar);
    fields(io, read);
    if (!io.IsWhole())
        return false;
    record = std::move(read);
    return true;
}

// Version 1, then the fields as above. Another version reads nothing more and
// answers false, as does anything thrown on the way.
template <class Record, class Fields>
bool SerializeVersionedRecord(CXPArchive& ar, Record& record, Fields&& fields)
{
    try {
        return SerializeRecordVersion(ar) && SerializeRecordFields(ar, record, fields);
    } catch (...) {
        ReportCodecFault("SerializeVersionedRecord");
        return false;
    }
}

// As SerializeVersionedRecord, for a record of fixed fields alone (none whose
// length or presence hangs on a value read or on anything but the record's
// type, which is measured once): a load takes them in one bounded
// read, which a settings record of some three hundred objects feels. A short
// record fails the stream and leaves `record` as it was, as field by field.
template <class Record, class Fields>
bool SerializeFixedVersionedRecord(CXPArchive& ar, Record& record, Fields&& fields)
{
    if (ar.IsStoring())
        return SerializeVersionedRecord(ar, record, fields);
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        Record read{};
        // The same for every record of the type: measured once.
        static const std::size_t size = [&fields] {
            Record unused{};
            CRecordFields measure = CRecordFields::Measuring();
            fields(measure, unused);
            return measure.Measured();
        }();
        uint8_t bytes[256];
        if (size > sizeof bytes)
            return SerializeRecordFields(ar, record, fields);
        if (!ar.Read(bytes, size))
            return false;
        CRecordFields io(bytes, size);
        fields(io, read);
        if (!io.IsWhole() || !io.TookAll())
            return false;
        record = std::move(read);
        return true;
    } catch (...) {
        ReportCodecFault("SerializeFixedVersionedRecord");
        return false;
    }
}
