#pragma once
// What a drawn control asks about its parameter: the whole road between a
// control and the model. The core is the router of the program; a test
// hands a panel one of its own.
#include <vector>

#include "core/codec/ParameterAddress.h"
#include "core/codec/ParameterValue.h"
#include "core/codec/Rectangle.h"

class CControlPanelInterface;

class CParameterRouter
{
public:
    virtual ~CParameterRouter() = default;

    // rects and panel are those of the control's panel, handed on to the
    // linked devices.
    void SetParameterValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                           CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate)
    {
        RouteSetValue(value, rects, panel, send, messageFlag, propagate);
    }
    CParameterValue GetParameterValue(const CParameterAddress& address) { return RouteGetValue(address); }
    bool IsParameterEnabled(const CParameterAddress& address) { return RouteIsEnabled(address); }
    bool IsParameterHidden(const CParameterAddress& address) { return RouteIsHidden(address); }
    bool IsParameterLocked(const CParameterAddress& address) { return RouteIsLocked(address); }

private:
    // Named apart from the public calls because the core's own
    // IsParameterEnabled is static and could not override a namesake.
    virtual void RouteSetValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                               CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate) = 0;
    virtual CParameterValue RouteGetValue(const CParameterAddress& address) = 0;
    virtual bool RouteIsEnabled(const CParameterAddress& address) = 0;
    virtual bool RouteIsHidden(const CParameterAddress& address) = 0;
    virtual bool RouteIsLocked(const CParameterAddress& address) = 0;
};
