#pragma once
// The placing steps both wall panels' layouts are written in.
#include "controls/BaseControl.h"

namespace WallPanelLayout {

inline CRectangle Rect(CBaseControl* control)
{
    return control->GetBoundingRect();
}

// At (left, top), its own size kept.
inline void Place(CBaseControl* control, int left, int top)
{
    const CRectangle r = Rect(control);
    control->SetRect(left, top, left + r.Width(), top + r.Height());
}

// From left to right at top, its own height kept.
inline void Span(CBaseControl* control, int left, int top, int right)
{
    control->SetRect(left, top, right, top + Rect(control).Height());
}

} // namespace WallPanelLayout
