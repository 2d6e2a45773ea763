#pragma once
// The layout steps of a panel of channel strips: where the header, a strip
// column, a compressor, a limiter, an EQ editor, a dynamic EQ band and the
// presets and system views stand, from the
// column, the panel's size and the sizes of the pictures the controls wear.
// Each 96-DPI constant is scaled on its own.
#include <span>

#include "core/codec/Rectangle.h"
#include "devices/shared/StripPanelControls.h"

class CBaseControl;
class CSharedImageSet;

// The 96-DPI sizes of the pictures the layout fits controls to.
struct SStripPanelMetrics {
    int bypassWidth = 0, bypassHeight = 0;
    int smallBypassWidth = 0, smallBypassHeight = 0;
    int muteHeight = 0;
    int phaseHeight = 0;
    int autoWidth = 0, autoHeight = 0;
};
// The sizes of the pictures the strip panels' controls wear (bypass 4044,
// small bypass 4101, mute 4024, phase 4059, auto 4061).
SStripPanelMetrics StripPanelMetrics(const CSharedImageSet& images);

// Edges swapped into order, as a rule that runs out of room leaves them; a
// null control is skipped.
void PlaceControl(CBaseControl* control, int left, int top, int right, int bottom);
// Empty for a null control.
CRectangle ControlBox(const CBaseControl* control);
// Keeps its size, moved to the point.
void MoveControl(CBaseControl* control, int left, int top);
// Keeps its size, centred on the line, at the top.
void CentreControl(CBaseControl* control, int centre, int top);

// How the header fits the logo: the picture's pixels, whether its area is
// twice as wide (and the view row starts at the margin), whether it is shown
// at the picture's own width and 15 px lower, and whether it stands a margin
// below the client's top.
struct SStripPanelLogo {
    int pictureWidth = 0, pictureHeight = 0;
    bool wide = false;
    bool natural = false;
    bool inset = true;
};

// The header over the panel's width; then the strips' channel buttons, the
// inputs' apart from the outputs, right-aligned under the view row, with each
// strip's linked names to their left.
void LayoutStripPanelHeader(SStripPanelHeader& header, std::span<SStrip> strips, int inputs, int panelWidth,
                            int clientTop, const SStripPanelLogo& logo);
// The presets view: the preset buttons, the list under them reaching the
// panel's bottom, and the file and library buttons beside.
void LayoutPresetsView(SStripPanelPresets& presets, int panelHeight);
// The system view: lock and upgrade, and the mode selectors one under another
// a selector's height apart.
void LayoutSystemView(SStripPanelSystem& system);

// A strip's width for the panel's width; a narrow panel gets empty strips.
int StripColumnWidth(int panelWidth, int channels);
// Its left edge; the outputs stand 8 px apart from the inputs.
int StripColumnLeft(int channel, int inputs, int width);

// An input's compressor, at the top of its column centred on centre.
void LayoutCompressorColumn(SCompressor& compressor, int centre, int width);
// An output's limiter below its matrix; the threshold stands in the strip
// and monitor views alike.
void LayoutLimiterColumn(SLimiter& limiter, int centre, bool stripView, bool monitorView,
                         const SStripPanelMetrics& metrics);
// A strip's own controls from the bottom up, under the column's upper part
// ending at above; an output's reduction meters with them.
void LayoutStripColumn(SStrip& strip, SLimiter* limiter, const CBaseControl* above, int left, int width,
                       int panelHeight, bool stripView, bool monitorView, const SStripPanelMetrics& metrics);
// A strip's meters by its fader, the strip meters' left edge at meterLeft;
// an output's reduction meters with them.
void LayoutStripMeters(SStrip& strip, SLimiter* limiter, int left, int meterLeft);
// An EQ editor over the panel: its graph, its buttons and the band columns,
// the high-pass in the first column and, with a low-pass, that in the one
// after the bands. Inputs take the wide column insets and bypass pictures.
void LayoutEqEditor(SEqEditor& editor, int panelWidth, int panelHeight, int columnWidth, int bands, bool input,
                    const SStripPanelMetrics& metrics);
// A dynamic EQ band in its column.
void LayoutDeqBand(SDeqBand& band, int left, int width, int panelHeight, const SStripPanelMetrics& metrics);
