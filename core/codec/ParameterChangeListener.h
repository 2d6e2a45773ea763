#pragma once

class CParameterValue;

// Told of every parameter that a processing object moved as a consequence of
// another change (a type change that resets Q, a release that pulls the
// attack along), so that the controls showing it repaint.
class CParameterChangeListener
{
public:
    virtual ~CParameterChangeListener() = default;
    virtual void OnParameterChanged(const CParameterValue& value) = 0;
};
