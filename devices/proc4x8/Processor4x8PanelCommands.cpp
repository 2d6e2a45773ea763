// What the device-level commands ask of the drawn panel.
#include <algorithm>

#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "devices/proc4x8/Processor4x8Panel.h"

// The first two commands pass over controls that were not built. Relayout runs OnSize again on the
// stored visible size, raising a negative width or height to zero first.
void CProcessor4x8Panel::BeginPresetRename()
{
    if (m_c.presetList)
        m_c.presetList->BeginRename();
}

void CProcessor4x8Panel::SetShowGlobalEq(bool show)
{
    for (SEqEditor& editor : m_c.eq)
        if (editor.graph)
            editor.graph->SetShowGlobalEQ(show);
}

void CProcessor4x8Panel::Relayout()
{
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}
