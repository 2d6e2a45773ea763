/*
 * Draws two parts of a device tile: a section of level bars and a header with picture, name and
 * status lamp. BarPixels first turns a bar's state into plain pixel positions and DrawBarPixels
 * then paints them, which lets a repaint compare a bar with what was drawn before. The cache holds
 * the rendered colour gradient that the lit parts are copied from, and the record of the bars last
 * drawn. DrawTileMeterSection draws every bar and drops that record, while DrawTileMeterBars draws
 * only the bars that differ from it. DrawTileMeterSection and DrawTileHeader only return their
 * size when given no graphics.
 */
#include "devices/shared/TileRenderer.h"

#include <algorithm>
#include <cmath>

#include <boost/format.hpp>

#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/codec/StatusLed.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

constexpr uint32_t kBarBackground = 0xFF323232;
constexpr uint32_t kLampRed = 0xFFFF0000;
constexpr uint32_t kLampYellow = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kTileText = 0xFFC8C8C8;
// The 140 px section less the margins of 10 above and 30 below, and less 8 px at each end of a bar
// for its lamp and gap, leaves these 84 px. The three numbers have to change together with
// TileMeterRect.
constexpr int kSectionMeterHeight = 84;
constexpr int kSectionHeight = 140;
constexpr int kBarWidth = 8;
constexpr int kBarPitch = 12;
constexpr int kSideGap = 8;

// Empty or negative sizes draw nothing, so callers can pass a computed height without testing it.
void Fill(CGraphics& g, uint32_t colour, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    g.FillRectangle(CBrush(colour), CRectF(static_cast<float>(left), static_cast<float>(top),
                                           static_cast<float>(width), static_cast<float>(height)));
}

} // namespace

CTileMeterCache::CTileMeterCache() = default;
CTileMeterCache::~CTileMeterCache() = default;

// Renders one bar at full deflection, which all bars then share. The height decides whether it is
// rendered again, so repeated calls with the same height cost nothing.
void CTileMeterCache::Prepare(int height)
{
    if (m_surface && height == m_height)
        return;
    m_height = height;
    ++m_builds;
    m_surface = std::make_unique<CSurface>(S(kBarWidth), height);
    CGraphics g(*m_surface);
    // To one pixel below the bottom, so that the last row is not pure green.
    CBrush brush = CBrush::LinearGradient(CPointF(0.0f, 0.0f), CPointF(0.0f, static_cast<float>(height + 1)),
                                          0xFFFF0000u, 0xFF008000u);
    // These stops replace the brush's two end colours: red fades to yellow over the top quarter
    // and yellow to green over the rest. At a height of 84 the yellow lies near row 21.
    const uint32_t colours[] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF008000u};
    const float positions[] = {0.0f, 0.25f, 1.0f};
    brush.SetInterpolationColours(colours, positions);
    g.FillRectangle(brush, CRectF(0.0f, 0.0f, static_cast<float>(S(kBarWidth)), static_cast<float>(height)));
    m_pixels = CBitmapHandle::FromSurface(*m_surface);
}

int TileMeterSectionWidth(int channels, ETileSectionWidth rule)
{
    // The cast drops the half pitch of an odd count: 5 channels give 13.5 and so 13 pitches, 8
    // channels give 18.
    const int pitches = static_cast<int>(1.5 * channels + 6);
    // The two rules agree at 96 DPI, where 8 channels give 154 px. At 150 % this one gives 18 x 12
    // + 10 = 226, its last 10 px unscaled, and the other scales the whole sum to 231.
    if (rule == ETileSectionWidth::ScaledPitch)
        return pitches * S(8) + 10;
    return S(pitches * 8 + 10);
}

CRectangle TileMeterRect(const CRectangle& section, int channels)
{
    // This is where the last bar ends when the side gap is present: with 8 channels the bar starts
    // at 20 + 7 x 12 + 8 = 112 and ends at 120, which is also 15 x 8.
    const int right = section.left + S(static_cast<int>((1.5 * channels + 3) * 8));
    int bottom = section.bottom - S(30);
    // A section too short for both margins gets an area of no height instead of one turned upside
    // down.
    if (section.Height() < S(40))
        bottom = section.top + S(10);
    return CRectangle(section.left + S(20), section.top + S(10), right, bottom);
}

// The record holds for one target at a time, and asking for another empties it. It is true only
// while the recorded bars are still on the target, so after painting over them call
// ForgetDrawnBars, or unchanged bars will be skipped.
std::vector<STileBarPixels>& CTileMeterCache::DrawnBars(const void* target)
{
    if (target != m_drawnTarget) {
        m_drawnTarget = target;
        m_drawnBars.clear();
    }
    return m_drawnBars;
}

void CTileMeterCache::ForgetDrawnBars()
{
    m_drawnTarget = nullptr;
    m_drawnBars.clear();
}

namespace {

// Works out what a bar looks like without drawing. A mute reddens the top lamp but leaves the
// level showing, whereas a fire alarm empties the body whatever the level is.
STileBarPixels BarPixels(const CTileMeterCache& cache, int left, int top, int bottom, const STileBar& bar)
{
    STileBarPixels p;
    p.left = left;
    p.top = top;
    p.bottom = bottom;
    p.width = S(kBarWidth);
    p.redLamp = bar.clip || bar.mute || bar.fireAlarm;
    const int bodyHeight = std::max(bottom - S(8) - (top + S(8)), 0);
    if (bar.fireAlarm) {
        p.empty = bodyHeight;
    } else if (!bar.clip && bar.scaleTop != bar.scaleBottom) {
        // The empty part is measured from the top. On a scale from 0 to -40 a level of -10 gives a
        // share of 0.25, which leaves 21 of 84 rows empty. Levels outside the scale are clamped to
        // a full or an empty body, and equal scale ends never reach this division.
        const double share = (bar.scaleTop - bar.level) / (bar.scaleTop - bar.scaleBottom);
        p.empty = std::clamp(static_cast<int>(share * bodyHeight), 0, bodyHeight);
    }
    p.gradient = !cache.GetPixels().IsNull();
    using EBottomLamp = STileBarPixels::EBottomLamp;
    // The alarm is tested first so that its yellow wins over the level. The lamp otherwise reaches
    // further down than the body can: on a scale from 0 to -40 a level of -50 shows an empty body
    // with the lamp still lit.
    if (bar.fireAlarm)
        p.bottomLamp = EBottomLamp::Yellow;
    else if (bar.level > bar.scaleTop - 60.0 && p.gradient)
        p.bottomLamp = EBottomLamp::Lit;
    return p;
}

void DrawBarPixels(CGraphics& g, const CTileMeterCache& cache, const STileBarPixels& p)
{
    const int lamp = S(4);
    Fill(g, p.redLamp ? kLampRed : kBarBackground, p.left, p.top, p.width, lamp);
    // The lamp takes 4 px and the body starts at 8, so the rows between them are not painted and
    // keep what is behind the bar.
    const int bodyTop = p.top + S(8);
    const int bodyHeight = std::max(p.bottom - S(8) - bodyTop, 0);
    Fill(g, kBarBackground, p.left, bodyTop, p.width, p.empty);
    // Copying starts at the same row in the gradient as in the body, so a colour belongs to a
    // height on the bar and not to the level. A low level therefore shows only the green end.
    if (p.gradient && bodyHeight > p.empty)
        g.CopyBitmap(cache.GetPixels(), 0, p.empty, p.width, bodyHeight - p.empty, p.left, bodyTop + p.empty);
    const int lampTop = p.bottom - lamp;
    switch (p.bottomLamp) {
    case STileBarPixels::EBottomLamp::Yellow: Fill(g, kLampYellow, p.left, lampTop, p.width, lamp); break;
    case STileBarPixels::EBottomLamp::Lit:
        // Takes the lowest rows of the gradient, its greenest, so the cache must have been
        // prepared for this bar's body height.
        g.CopyBitmap(cache.GetPixels(), 0, cache.GetHeight() - lamp, p.width, lamp, p.left, lampTop);
        break;
    case STileBarPixels::EBottomLamp::Dark: Fill(g, kBarBackground, p.left, lampTop, p.width, lamp); break;
    }
}

// With a record, only the bars that differ from it are drawn, and it is
// brought up to date.
CRectangle DrawBars(CGraphics& g, CTileMeterCache& cache, const CRectangle& section, const STileMeters& meters,
                    std::vector<STileBarPixels>* drawn)
{
    const CRectangle area = TileMeterRect(section, static_cast<int>(meters.bars.size()));
    cache.Prepare(std::max(area.Height() - 2 * S(8), 1));
    // Fits the record to the current number of bars, so that the index below is valid after
    // channels were added or removed.
    if (drawn)
        drawn->resize(meters.bars.size());
    CRectangle painted;
    for (std::size_t c = 0; c < meters.bars.size(); ++c) {
        // The gap parts inputs from outputs; a section of outputs alone has none.
        const int gap = meters.inputs > 0 && static_cast<int>(c) >= meters.inputs ? S(kSideGap) : 0;
        const int left = section.left + S(20) + S(kBarPitch) * static_cast<int>(c) + gap;
        const STileBarPixels pixels = BarPixels(cache, left, area.top, area.bottom, meters.bars[c]);
        if (drawn) {
            // The comparison is of pixels and not of levels, so a change too small to move the bar
            // by a row costs no drawing.
            if ((*drawn)[c] == pixels)
                continue;
            (*drawn)[c] = pixels;
        }
        DrawBarPixels(g, cache, pixels);
        const CRectangle bar(left, area.top, left + pixels.width, area.bottom);
        if (painted.IsEmpty())
            painted = bar;
        else
            painted.UnionRect(painted, bar);
    }
    // Bounds the bars drawn in this call, and stays empty when none had changed.
    return painted;
}

} // namespace

// The cache is const here and cannot be prepared on the way. The caller must have prepared it for
// the height from top to bottom less 8 scaled pixels at each end, since without a gradient the lit
// part is not drawn.
void DrawTileMeterBar(CGraphics& g, const CTileMeterCache& cache, int left, int top, int bottom, const STileBar& bar)
{
    DrawBarPixels(g, cache, BarPixels(cache, left, top, bottom, bar));
}

CRectangle DrawTileMeterBars(CGraphics& g, CTileMeterCache& cache, const CRectangle& section,
                             const STileMeters& meters)
{
    return DrawBars(g, cache, section, meters, &cache.DrawnBars(&g));
}

int DrawTileMeterSection(CGraphics* graphics, CTileMeterCache& cache, bool barsOnly, const CPointValue& origin,
                         const std::string& name, bool connected, const STileMeters& meters)
{
    const int n = static_cast<int>(meters.bars.size());
    const int W = TileMeterSectionWidth(n, meters.width);
    // Measuring ends here, before the cache or its record is touched.
    if (!graphics)
        return W;
    CGraphics& g = *graphics;
    const int x = origin.x, y = origin.y;
    cache.Prepare(S(kSectionMeterHeight));
    const TextRenderingHint hint = g.GetTextRenderingHint();
    g.SetTextRenderingHint(TextRenderingHint::ClearTypeGridFit);
    // The bars below are drawn without a record, so an old one would no longer describe the
    // target. Dropping it makes the next DrawTileMeterBars draw each bar afresh.
    cache.ForgetDrawnBars();
    DrawBars(g, cache, CRectangle(x, y, x + W, y + S(kSectionHeight)), meters, nullptr);
    if (!barsOnly) {
        const CFontHandle font = CFontHandle::Create("Oxygen", 6.0f * GetScreenDpi() / 72.0f, FontStyleRegular);
        CStringFormat format;
        format.noWrap = true;
        for (int d = 0; d <= 40; d += 10) {
            // The 18 px are the 10 px margin and the 8 px above a bar's body, so the ticks line up
            // with the body: d = 0, 10, 20, 30 and 40 fall 0, 21, 42, 63 and 84 px down it.
            const int Y = y + S(18) + S(d * kSectionMeterHeight / 40);
            const float left = static_cast<float>(x + S(12 * n + 24));
            g.DrawLine(CPen(kWhite, 1.0f), left, static_cast<float>(Y), left + S(3), static_cast<float>(Y));
            // Two pixels further than the tick's end and one, or the tick
            // before "0" reads as its minus sign.
            g.DrawString((boost::format("%d") % -d).str(), font,
                         CRectF(static_cast<float>(x + S(12 * n + 30)), static_cast<float>(Y - S(3)), 40.0f, 20.0f),
                         format, CBrush(kWhite));
        }
        g.SetClip(CRectF(static_cast<float>(x + S(16)), static_cast<float>(y + S(114)), static_cast<float>(W - S(48)),
                         static_cast<float>(S(24))));
        DrawTextInRect(g, CRectangle(x + S(16), y + S(114), x + W - S(32), y + S(138)), "Oxygen", 8, name,
                       kTextAlignLeft | kTextAlignTop, CColour(kWhite));
        // The frame lies outside the name's clip, so the clip has to be lifted before the frame is
        // drawn.
        g.ResetClip();
        const CRectangle frame(x + S(3), y + S(3), x + W - S(6), y + S(134));
        DrawRoundRect(g, frame, S(6) / 2, S(4), CColour(connected ? 0xFF00A000u : 0xFFA00000u));
        const CRectangle outer(frame.left - 1, frame.top - 1, frame.right + 1, frame.bottom + 1);
        DrawRoundRect(g, outer, S(8) / 2, 1, CColour(0xFFDDDDDDu));
    }
    g.SetTextRenderingHint(hint);
    return W;
}

// The first matching row wins, by its model list or by its optional group test, so special rows
// must stand before general ones. The last row also serves any model that none matches, and null
// comes back only for an empty table.
const STileHeaderRow* FindTileHeaderRow(const STileLook& look, int32_t modelCode)
{
    for (const STileHeaderRow& row : look.rows) {
        const bool listed = std::find(row.models.begin(), row.models.end(), modelCode) != row.models.end();
        if (listed || (row.group && row.group(modelCode)))
            return &row;
    }
    return look.rows.empty() ? nullptr : &look.rows.back();
}

int DrawTileHeader(CGraphics* graphics, const CRectangle& tile, const STileLook& look, const STileHeader& header)
{
    const int height = S(40);
    if (!graphics)
        return height;
    CGraphics& g = *graphics;
    const STileHeaderRow* row = FindTileHeaderRow(look, header.modelCode);
    if (!row)
        return height;

    if (row->background) {
        const CRectF box(static_cast<float>(tile.left), static_cast<float>(tile.top),
                         static_cast<float>(tile.Width() - 1), static_cast<float>(tile.Height()));
        CBrush brush = CBrush::LinearGradient(CPointF(0.0f, static_cast<float>(tile.top)),
                                              CPointF(0.0f, static_cast<float>(tile.bottom + 1)), row->top,
                                              row->bottom);
        const uint32_t colours[] = {row->top, row->middle, row->bottom};
        const float positions[] = {0.0f, 0.5f, 1.0f};
        brush.SetInterpolationColours(colours, positions);
        g.FillRectangle(brush, box);
        g.DrawRectangle(CPen(0xFFC8C8C8u, 1.0f), box);
    }

    // The picture.
    const CImageResource* image = header.brandImage;
    // Without a picture the width is 0 and the text moves left to where the picture would start.
    int iw = image ? image->GetWidth() : 0, ih = image ? image->GetHeight() : 0;
    int ix = tile.left + S(row->imageX), iy = tile.top + S(row->imageY);
    switch (row->image) {
    case ETileImage::Natural: break;
    case ETileImage::Half: iw /= 2; ih /= 2; break;
    case ETileImage::Quarter: iw /= 4; ih /= 4; break;
    // Fits the picture to half the tile's height in proportion and centres it vertically, ignoring
    // the row's own imageY. In a 40 px tile a 120 x 60 picture becomes 40 x 20 and starts 10 px
    // down. The test on ih avoids dividing by zero when there is no picture.
    case ETileImage::HalfTileHeight: {
        const int h = tile.Height() / 2;
        iw = ih > 0 ? iw * h / ih : 0;
        ih = h;
        iy = tile.top + tile.Height() / 4;
        break;
    }
    }
    if (image && image->GetBitmap() && iw > 0 && ih > 0)
        g.DrawImage(*image->GetBitmap(), CRectF(static_cast<float>(ix), static_cast<float>(iy),
                                                static_cast<float>(iw), static_cast<float>(ih)));

    const std::string* label = nullptr;
    // The loop runs to the end, so of two labels for the same model the later one is used. The
    // pointer refers into the look and is used only within this call.
    for (const auto& [model, text] : look.labels)
        if (model == header.modelCode)
            label = &text;
    const CColour labelColour(row->labelColour);
    const CColour nameColour(kTileText);
    if (row->nameBelowImage) {
        DrawTextInRect(g, CRectangle(tile.left + S(5), tile.top + ih + S(5), tile.right - S(5), tile.bottom),
                       "Oxygen", 10, header.name, kTextAlignLeft, nameColour);
        if (label)
            DrawTextInRect(g, CRectangle(ix + iw + S(5), tile.top + S(5), tile.right, tile.top + ih + S(5)), "Oxygen",
                           8, *label, kTextAlignLeft, labelColour);
    } else {
        const CRectangle name(ix + iw + S(5), tile.top, tile.right - S(5), tile.top + tile.Height() / 2 + S(3));
        DrawTextInRect(g, name, "Oxygen", 10, header.name, kTextAlignLeft | kTextAlignBottom, nameColour);
        if (label) {
            CRectangle below = name;
            // Moves the name's box down by its height less 3 px. In a 40 px tile at 96 DPI the
            // name has rows 0 to 23 and the label 20 to 43, and their bottom and top alignment
            // make the two lines meet there.
            below.top += name.Height() - S(3);
            below.bottom += name.Height() - S(3);
            DrawTextInRect(g, below, "Oxygen", 8, *label, kTextAlignLeft | kTextAlignTop, labelColour);
        }
    }

    const CRectangle lamp(tile.right - S(20), tile.bottom - S(15), tile.right - S(10), tile.bottom - S(5));
    // A lost connection outranks an update: a disconnected device with an update waiting gives
    // state 0, and so no warning picture either.
    const int state = !header.connected ? 0 : header.updateAvailable ? 2 : 1;
    DrawStatusLed(g, state, lamp);
    const CImageResource* warning = header.warningImage;
    if (state == 2 && warning && warning->GetBitmap()) {
        const int ww = warning->GetWidth(), wh = warning->GetHeight();
        // The picture keeps its own pixel size and is placed from its right and bottom edges, 2
        // scaled pixels left of the lamp, so a larger one grows up and to the left.
        g.DrawImage(*warning->GetBitmap(),
                    CRectF(static_cast<float>(lamp.left - S(2) - ww), static_cast<float>(tile.bottom - 1 - wh),
                           static_cast<float>(ww), static_cast<float>(wh)));
    }
    return height;
}
