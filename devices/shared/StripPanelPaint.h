#pragma once
// The paint steps of a panel of channel strips behind its controls: the
// translucent frames and the captions of the header, the channel buttons, the
// strip columns, the EQ editor, the dynamic EQ bands and the presets and
// system views. Each step tests its own box
// against the redraw rectangle first.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/codec/Rectangle.h"
#include "devices/shared/StripPanelControls.h"

class CBaseControl;
class CFontInfo;
class CGraphics;
class CImageResource;

// What a step draws with: the graphics, the redraw rectangle and the panel's
// caption writer (box, size, text, alignment, colour).
struct SStripPaint {
    CGraphics& graphics;
    CRectangle clip;
    std::function<void(const CRectangle&, unsigned, const std::string&, unsigned, uint32_t)> text;

    void Text(const CRectangle& box, unsigned size, const std::string& caption, unsigned alignment,
              uint32_t colour = 0xFFFFFFFF) const;
};

// The background over the redraw rectangle in the colour made opaque, and
// the red frame of the global mute.
void PaintStripPanelBackground(CGraphics& graphics, const CRectangle& clip, uint32_t colour, int panelWidth,
                               int panelHeight, bool globalMute);
// The dark frame behind a group of controls, and the lighter one inside it.
void PaintGroupFrame(CGraphics& graphics, const CRectangle& box, int radius);
void PaintInnerFrame(CGraphics& graphics, const CRectangle& box, int radius);
CRectangle OffsetBox(CRectangle box, int dx, int dy);
// The caption box of a control: its width, ending at its top.
CRectangle CaptionAbove(const CRectangle& control, int height);

// The skip test: a redraw of exactly one of the self-painting controls
// paints nothing behind it.
bool IsControlRect(std::initializer_list<const CBaseControl*> controls, const CRectangle& clip);

// A framed panel with its title at the top left; false when the redraw
// misses it.
bool PaintTitledPanel(const SStripPaint& paint, const CRectangle& box, const char* title, unsigned size);
// An input's compressor captions, above each text.
void PaintCompressorCaptions(const SStripPaint& paint, const SCompressor& compressor);
// An output's limiter captions, in the column from left to right.
void PaintLimiterCaptions(const SStripPaint& paint, int left, int right);
// The EQ editor's band columns over the area, numbered, the first the
// high-pass and, with a low-pass, the last; then the editor's captions.
void PaintEqEditor(const SStripPaint& paint, const SEqEditor& editor, const CRectangle& area, int panelWidth,
                   int bands, bool lowPass, bool bandwidth);
// A dynamic EQ band's frame with its number, and its captions.
void PaintDeqBand(const SStripPaint& paint, const SDeqBand& band, const CRectangle& box, int number, bool bandwidth);

// The lines of an information text: each ends at a line feed, and what
// follows the last one is not a line.
std::vector<std::string> InformationTextLines(const std::string& text);
// The framed "Information" panel, a line of the text at a time.
void PaintInformationPanel(const SStripPaint& paint, const CRectangle& box, const std::string& information);

// What the header wears: its outline, the model name under the logo and its
// colour, and a notice at the header's right end.
struct SStripPanelHeaderLook {
    uint32_t outline = 0;
    std::string modelName;
    uint32_t modelNameColour = 0;
    unsigned modelNameAlignment = 0x1; // left
    bool firmwareNotice = false;
    const char* notice = "Firmware Update Available";
    const CImageResource* warning = nullptr;
};
// The header's frame, the model name and the framed "View" row.
void PaintStripPanelHeader(const SStripPaint& paint, const SStripPanelHeader& header,
                           const SStripPanelHeaderLook& look);
// The frames of the channel buttons in the EQ views: the "Inputs" one, the
// "Outputs" one, and, with outputs, the bare one left of them.
void PaintChannelButtonFrames(const SStripPaint& paint, std::span<const SStrip> strips, int inputs,
                              bool inputsFrame, bool outputsFrame);
// The preset list's four recall-flag captions, turned up from the list's top
// edge and ending 14 px apart at its right edge.
void PaintRecallCaptions(CGraphics& graphics, CFontInfo& font, int right, int top);
// The presets view's panels, the preset list's column captions turned up
// along its right edge, clear of a scroll bar; the file panels beside it
// only where files may be reached.
void PaintPresetsView(const SStripPaint& paint, CFontInfo& font, int panelWidth, int panelHeight,
                      const CRectangle& list, bool scrollBar, bool filePanels = true);
// The newest firmware's version beside the upgrade button.
void PaintFirmwareLine(const SStripPaint& paint, const CRectangle& upgrade, uint32_t version);
// The framed "Input / Output Mode" panel, a label left of each shown selector.
void PaintModeSelectorPanel(const SStripPaint& paint, const CRectangle& box,
                            std::span<CComboBoxControl* const> selectors, std::span<const char* const> labels);
