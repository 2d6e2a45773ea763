#pragma once
#include "devices/proc4x8/Processor4x8Panel.h"

class CSelvaDevice;

// The Selva device's control panel: the shared 4x8 panel in this family's
// colours, pictures, captions and model names.
class CSelvaControlPanel : public CProcessor4x8Panel
{
public:
    CSelvaControlPanel(CSelvaDevice* device, CCore* core);

    static const SProcessor4x8PanelLook& Look();
};
