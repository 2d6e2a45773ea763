#include "core/FileProperties.h"

#include "core/XPArchive.h"

bool CFileProperties::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteByte(flagA);
            ar.WriteByte(flagB);
            ar.WriteInt(valueC);
            ar.Write(rawD.data(), rawD.size());
            ar.WriteInt(valueE);
            ar.WriteInt(m_nextDeviceId);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        CFileProperties read;
        if (!(ar.ReadByte(read.flagA) && ar.ReadByte(read.flagB) && ar.ReadInt(read.valueC) &&
              ar.Read4(read.rawD.data()) && ar.ReadInt(read.valueE) && ar.ReadInt(read.m_nextDeviceId)))
            return false;
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
