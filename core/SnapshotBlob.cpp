/*
 * Saves and loads one device's blob: version word 1, device id, flag byte, data length and the
 * data itself.
 */
#include "core/SnapshotBlob.h"

#include "core/XPArchive.h"

bool CSnapshotBlob::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteInt(deviceId);
            ar.WriteByte(flag);
            // The length goes before the data because the loader must know how many bytes to take:
            // three bytes are stored as 3 and then the bytes.
            ar.WriteInt(GetLength());
            ar.Write(data.data(), data.size());
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // Read whole before anything is replaced.
        int32_t id = 0;
        uint8_t readFlag = 0;
        uint32_t length = 0;
        std::vector<uint8_t> bytes;
        if (!(ar.ReadInt(id) && ar.ReadByte(readFlag) && ar.ReadInt(length) && ar.ReadBytes(bytes, length)))
            return false;
        deviceId = id;
        flag = readFlag;
        data = std::move(bytes);
        return true;
    } catch (...) {
        return false;
    }
}
