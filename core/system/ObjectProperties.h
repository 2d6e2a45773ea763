#pragma once

// What devices and drawn controls share: a notification and a query that
// either may give meaning to. Never deleted through this base, so its
// destructor stays protected and non-virtual; the classes built on it declare
// their own virtual destructor.
class CObjectProperties
{
public:
    virtual void ObjectNotify(int code) = 0;
    virtual bool ObjectQuery() = 0;

protected:
    CObjectProperties() = default;
    CObjectProperties(const CObjectProperties&) = default;
    CObjectProperties& operator=(const CObjectProperties&) = default;
    ~CObjectProperties() = default;
};
