#pragma once
#include "core/codec/Rectangle.h"

class CGraphics;

// The backdrop the right-pane system panels share: dark at the top and
// bottom edges, lighter in the middle, over a panel of that size.
void FillSystemPanelBackground(CGraphics& graphics, const CRectangle& clip, int width, int height);
