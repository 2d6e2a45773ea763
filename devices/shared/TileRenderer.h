#pragma once
// The processor families' rack tile: the header with the brand's background
// and picture, and the meter section of one bar per channel. The bars are
// plain fills and block copies from a gradient surface cached per height, so
// a redraw at meter rate computes no gradient. A family gives its look table.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/codec/PointValue.h"
#include "core/codec/Rectangle.h"
#include "platform/BitmapHandle.h"

class CGraphics;
class CImageResource;
class CSurface;

// How the brand picture sits in the header.
enum class ETileImage {
    Natural,
    Half,
    Quarter,
    HalfTileHeight, // scaled to half the tile's height, a quarter of it down
};

struct STileHeaderRow {
    // A model of the group or one of the listed codes; a null test only lists.
    bool (*group)(int32_t modelCode) = nullptr;
    std::vector<int32_t> models;
    bool background = true;
    uint32_t top = 0, middle = 0, bottom = 0; // opaque RGB as ARGB
    ETileImage image = ETileImage::Natural;
    int imageX = 5, imageY = 8;
    // The name under the picture and the label beside it.
    bool nameBelowImage = false;
    uint32_t labelColour = 0xFFC8C8C8;
};

struct STileLook {
    // In order; the last row catches every other model.
    std::vector<STileHeaderRow> rows;
    std::vector<std::pair<int32_t, std::string>> labels;
};

// What decides a drawn bar's pixels: two equal ones paint the same.
struct STileBarPixels {
    int left = 0, top = 0, bottom = 0, width = 0;
    bool redLamp = false;
    int empty = 0; // rows of the body left dark from its top
    bool gradient = false;
    enum class EBottomLamp : uint8_t { Dark, Lit, Yellow } bottomLamp = EBottomLamp::Dark;
    bool operator==(const STileBarPixels&) const = default;
};

// The bitmap the lit part of every bar is copied from: 8 px wide, red at the
// top through yellow to green at the bottom.
class CTileMeterCache
{
public:
    CTileMeterCache();
    ~CTileMeterCache();
    // Rebuilt only when the height differs from the cached one.
    void Prepare(int height);
    const CSurface* GetSurface() const { return m_surface.get(); }
    // The same pixels, drawn from without a copy each time.
    const CBitmapHandle& GetPixels() const { return m_pixels; }
    int GetHeight() const { return m_height; }
    int GetBuildCount() const { return m_builds; }

    // The bars the last meter draw left on a target, so that the next one
    // draws, and has repainted, only those whose pixels change. A whole
    // section's draw forgets them: it may have been clipped.
    std::vector<STileBarPixels>& DrawnBars(const void* target);
    void ForgetDrawnBars();

private:
    std::unique_ptr<CSurface> m_surface;
    CBitmapHandle m_pixels;
    int m_height = 0;
    int m_builds = 0;
    const void* m_drawnTarget = nullptr;
    std::vector<STileBarPixels> m_drawnBars;
};

// One bar's reading, in dB.
struct STileBar {
    double level = -60.0;
    double scaleTop = 0.0;
    double scaleBottom = -40.0;
    bool clip = false;
    bool mute = false;
    // While the device mutes for a fire alarm: empty, its activity lamp
    // yellow and its clip lamp red.
    bool fireAlarm = false;
};

// How a section's width of floor(1.5n + 6) x 8 + 10 pixels scales: as a
// whole, or only by the bar pitch with the 10 left unscaled.
enum class ETileSectionWidth {
    ScaledWhole,
    ScaledPitch,
};

struct STileMeters {
    int inputs = 0;
    std::vector<STileBar> bars; // inputs first
    ETileSectionWidth width = ETileSectionWidth::ScaledWhole;
};

// The section's width for that many channels.
int TileMeterSectionWidth(int channels, ETileSectionWidth rule = ETileSectionWidth::ScaledWhole);
// The bar area of a section rectangle.
CRectangle TileMeterRect(const CRectangle& section, int channels);
// A column from top to bottom, 8 px wide at left.
void DrawTileMeterBar(CGraphics& graphics, const CTileMeterCache& cache, int left, int top, int bottom,
                      const STileBar& bar);
// Every bar in the section rectangle whose pixels differ from what the last
// such draw on that graphics left; returns the union painted, empty when
// nothing changed.
CRectangle DrawTileMeterBars(CGraphics& graphics, CTileMeterCache& cache, const CRectangle& section,
                             const STileMeters& meters);
// The section at the origin, returning its width; without graphics it only
// measures, and with barsOnly only the bars are drawn.
int DrawTileMeterSection(CGraphics* graphics, CTileMeterCache& cache, bool barsOnly, const CPointValue& origin,
                         const std::string& name, bool connected, const STileMeters& meters);

struct STileHeader {
    int32_t modelCode = 0;
    std::string name;
    bool connected = false;
    bool updateAvailable = false;
    const CImageResource* brandImage = nullptr;
    const CImageResource* warningImage = nullptr;
};

// Returns the header's height; draws only with graphics.
int DrawTileHeader(CGraphics* graphics, const CRectangle& tile, const STileLook& look, const STileHeader& header);
const STileHeaderRow* FindTileHeaderRow(const STileLook& look, int32_t modelCode);
