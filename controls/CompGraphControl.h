#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/BaseControl.h"
#include "core/codec/Colour.h"
#include "platform/BitmapHandle.h"
#include "platform/PointF.h"

// The static transfer curve of a channel's compressor (object 5) or of one
// dynamic EQ band (object 6), over a grid kept in a picture of its own. A
// compressor's curve is also filled up to the channel's input level (object
// 10), so the graph doubles as a meter; the panel files it in its meter list.
// Each fill level's finished look is kept once drawn, so that a meter frame
// only copies it.
class CCompGraphControl : public CBaseControl
{
public:
    // Levels in 0.01 dB; colours packed ARGB; the int is not used.
    CCompGraphControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      const CParameterAddress* address, int32_t, int32_t highestLevel, int32_t lowestLevel,
                      uint32_t curveColour, uint32_t backgroundColour);
    ~CCompGraphControl() override;

    void SetAddress(const CParameterAddress& address) override;
    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void OnMouse(int code, const CPointValue& point, unsigned keyFlags, std::vector<CRectangle>& rects,
                 int notches) override;
    CRectangle OnParameterChanged(const CParameterValue& value) override;
    std::string GetClassName() override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // Its own object and band, or the channel's level meter.
    bool Matches(const CParameterValue& value) override;

    // Reads the curve's parameters again and rebuilds its points.
    void Recalculate();
    // One point per whole dB of input; none when the range is under 1 dB.
    const std::vector<CPointF>& GetPoints() const { return m_points; }
    // Whole dB from the lowest to the highest level.
    int GetCount() const;
    const CColour& GetCurveColour() const { return m_curveColour; }
    const CColour& GetBackgroundColour() const { return m_backgroundColour; }

private:
    // What the fill reaches: the points lit and the threshold, in dB.
    struct SFill {
        int lit = 0;
        double threshold = 0.0;
    };
    void RebuildPicture();
    SFill ReadFill();
    // Null where the graph cannot be kept so (off the surface's corner).
    const CBitmapHandle* Frame(const SFill& fill);
    void DrawCurve(CGraphics& graphics, const SFill& fill);
    // The output level for an input level, in dB.
    double TransferCompressor(double x) const;
    double TransferDynamicEq(double x) const;
    CRectangle PlotInPanel() const;

    int32_t m_highestLevel;
    int32_t m_lowestLevel;
    CRectangle m_plot; // from the control's top-left corner
    CColour m_curveColour;
    CColour m_backgroundColour;
    CRectangle m_cachedRect;
    CBitmapHandle m_picture;
    // The finished looks by points lit (one look when nothing is filled),
    // for the threshold they were drawn with.
    std::vector<CBitmapHandle> m_frames;
    double m_framesThreshold = 0.0;
    std::vector<CPointF> m_points;
    // What Recalculate read, in dB and plain ratio.
    double m_threshold = 0.0;
    double m_knee = 0.0;
    double m_ratio = 1.0;
    double m_maxEffect = 0.0;
    int32_t m_mode = 0;
};
