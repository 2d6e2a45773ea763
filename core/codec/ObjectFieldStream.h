#pragma once
// A settings record's objects in archive order: each is stored, or read in
// turn until one fails, after which nothing more is read.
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
