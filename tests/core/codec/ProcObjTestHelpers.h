#pragma once
// Shared by the tests of the processing objects.
#include <string>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProcObj.h"
#include "tests/support/ByteHelpers.h"

inline Bytes FrameOf(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

inline CParameterAddress ObjAddr(int32_t channel, int32_t object, int32_t parameter, int32_t index = 0,
                                 int32_t sub = 0)
{
    return CParameterAddress(1, channel, object, parameter, index, sub);
}

// The 16-byte frame header, little-endian.
inline Bytes Header(int32_t target, int32_t index, int32_t command, uint32_t length)
{
    Bytes out(16);
    PutU32LE(out.data(), static_cast<uint32_t>(target));
    PutU32LE(out.data() + 4, static_cast<uint32_t>(index));
    PutU32LE(out.data() + 8, static_cast<uint32_t>(command));
    PutU32LE(out.data() + 12, length);
    return out;
}

// Records what the objects announce while it is installed.
class CRecordingListener : public CParameterChangeListener
{
public:
    CRecordingListener() : m_previous(CProcObj::GetChangeListener()) { CProcObj::SetChangeListener(this); }
    ~CRecordingListener() override { CProcObj::SetChangeListener(m_previous); }
    CRecordingListener(const CRecordingListener&) = delete;
    CRecordingListener& operator=(const CRecordingListener&) = delete;

    void OnParameterChanged(const CParameterValue& value) override { values.push_back(value); }

    std::vector<CParameterValue> values;

private:
    CParameterChangeListener* m_previous;
};

// "E", "H" and "L" for editable, hidden and locked, "-" where not.
inline std::string AccessCode(const CProcObj& o, const CParameterAddress& a)
{
    std::string code;
    code += o.IsEditable(a) ? 'E' : '-';
    code += o.IsHidden(a) ? 'H' : '-';
    code += o.IsLocked(a) ? 'L' : '-';
    return code;
}

// Changes an object's settings record in place.
template <class Obj, class Change>
void EditSettings(Obj& object, Change change)
{
    auto settings = object.GetSettings();
    change(settings);
    object.SetSettings(settings);
}
