#pragma once
#include "controls/LomaPresetControl.h"

// The preset slots of a first-generation processor: the Loma list with 30
// rows and the Kora commands.
class CKoraPresetControl : public CLomaPresetControl
{
public:
    // The row count and the int are not used.
    CKoraPresetControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t rows, int32_t,
                       int32_t left, int32_t top, int32_t right, int32_t bottom);

    void SetHighlightColour(int32_t argb) { SetSelectionColour(argb); }
    uint32_t GetHighlightColour() const { return m_selectionColour.GetARGB(); }
};
