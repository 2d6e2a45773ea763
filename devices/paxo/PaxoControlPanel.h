#pragma once
#include "devices/proc4x8/Processor4x8Panel.h"

class CPaxoDevice;

// The Paxo device's control panel: the shared 4x8 panel in the prototype's
// colours, pictures, caption and model label.
class CPaxoControlPanel : public CProcessor4x8Panel
{
public:
    CPaxoControlPanel(CPaxoDevice* device, CCore* core);

    static const SProcessor4x8PanelLook& Look();
};
