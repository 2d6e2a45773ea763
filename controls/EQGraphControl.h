#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "controls/BaseControl.h"
#include "controls/EQBandCurve.h"
#include "controls/FilterResponse.h"
#include "core/codec/Colour.h"
#include "platform/PointF.h"

class CProcObj;
class CUndoRedoObject;

// What the parametric, dynamic and graphic EQ graphs share: the plot inside
// fixed margins, the logarithmic frequency and linear gain axes, the static
// grid drawn once per size into a surface of the graph's own, and the band
// curves with their summed response.
//
// A plot of no width or height, or axes of no range, maps nothing: the graph
// then shows its background only and edits nothing.
class CEQGraphControl : public CBaseControl
{
public:
    // The axes in device units: 0.01 dB and 0.01 Hz.
    struct SAxes {
        int32_t maximumGain;
        int32_t minimumGain;
        uint32_t highestFrequency;
        uint32_t lowestFrequency;
    };

    ~CEQGraphControl() override;

    void Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip) override;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    // Red, green and blue are replaced; the graph's alpha stays.
    void SetAccentColour(const CColour& colour);
    void SetCurveColour(const CColour& colour);
    void SetSecondaryColour(const CColour& colour);
    const CColour& GetAccentColour() const { return m_accent; }
    const CColour& GetCurveColour() const { return m_curve; }
    const CColour& GetSecondaryColour() const { return m_secondary; }

    // Relative to the graph's top-left corner.
    const CRectangle& GetPlotRect() const { return m_plot; }
    const SAxes& GetAxes() const { return m_axes; }

    void ClearBands();
    std::size_t GetBandCount() const { return m_bands.size(); }
    const CEQBandCurve& GetBand(std::size_t index) const { return *m_bands[index]; }
    // Every band is computed again before the graph next draws.
    void MarkAllBandsDirty();
    // dB per grid point, as last summed; empty until the graph first computes.
    const std::vector<double>& GetResponseMagnitude() const { return m_responseMagnitude; }
    // How often the static grid was drawn.
    int GetGridBuildCount() const { return m_gridBuilds; }

    // Panel coordinates.
    bool CanMap() const;
    float GetPixelsPerDb() const;
    // The 0 dB line, relative to the graph.
    float GetZeroLineY() const;
    float GainToY(double db) const;
    float FrequencyToX(double hz) const;
    // A panel point as a gain (0.01 dB, truncated) and a frequency (0.01 Hz),
    // each held to its axis; false, and nothing set, when nothing maps.
    bool PointToValues(const CPointValue& point, int32_t& gain, uint32_t& frequency) const;

    int GetSelectedBand() const { return m_selected; }
    bool IsDragging() const { return m_dragging; }
    // The first band whose handle holds the panel point; -1 for none (a
    // graph without handles).
    virtual int HitTestHandle(const CPointValue&) const { return -1; }

protected:
    // extraPoint: the parametric graph's arrays hold one entry past the plot.
    CEQGraphControl(CBaseControlPanel* owner, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    const CParameterAddress* address, EFilterResponseVariant variant, const SAxes& axes,
                    int rightMargin, std::size_t extraPoint);

    // What a graph draws over its grid, clipped to the plot, with the
    // smoothing and clip restored afterwards by the caller.
    virtual void DrawCurves(CGraphics& graphics) = 0;
    // Added to the grid after the frequency and gain lines.
    virtual void DrawGridExtras(CGraphics& grid);
    void RebuildGrid();

    // The grid and the band and sum arrays for the plot's width, made when
    // the graph first computes after a new width: a graph never drawn holds
    // none. Every graph calls it before it computes or sums.
    void EnsureArrays();
    CEQBandCurve& AppendBand(const CProcObj* object);
    CEQBandCurve& Band(std::size_t index) { return *m_bands[index]; }
    // Zeroes the sums and adds every band the filter lets in.
    template <class Include>
    void SumResponse(Include include)
    {
        std::fill(m_responseMagnitude.begin(), m_responseMagnitude.end(), 0.0);
        std::fill(m_responsePhase.begin(), m_responsePhase.end(), 0.0);
        for (std::size_t b = 0; b < m_bands.size(); ++b) {
            if (!include(b))
                continue;
            const CEQBandCurve& band = *m_bands[b];
            const std::size_t n = std::min(band.GetPointCount(), m_responseMagnitude.size());
            for (std::size_t i = 0; i < n; ++i) {
                m_responseMagnitude[i] += band.magnitude[i];
                m_responsePhase[i] += band.phase[i];
            }
        }
    }

    // The row of a gain line of the grid, relative to the graph.
    int GridGainLineY(int64_t gain) const;
    // Gains of the grid's lines, every 3 dB from the bottom of the axis.
    template <class Line>
    void ForEachGridGain(Line line) const
    {
        for (int64_t gain = m_axes.minimumGain; gain <= m_axes.maximumGain; gain += 300)
            line(gain, GridGainLineY(gain));
    }
    int PlotWidth() const { return m_plot.right - m_plot.left; }
    int PlotHeight() const { return m_plot.bottom - m_plot.top; }
    CRectangle PlotInPanel() const;
    // The curve's grid points in panel coordinates, scaled by the factor.
    const std::vector<CPointF>& CurvePoints(const std::vector<double>& magnitude, double scale = 1.0);
    // The curve closed along the 0 dB line.
    const std::vector<CPointF>& AreaPoints(const std::vector<double>& magnitude, double scale = 1.0);
    void DrawPlotText(CGraphics& graphics, const std::string& text);
    // The 20-pixel square of a handle centred on the point, in panel coordinates.
    CRectangle HandleRect(double frequencyHz, double gainDb) const;
    void DrawHandle(CGraphics& graphics, const CRectangle& rect, int number, bool selected);

    // The graph's device and channel.
    CParameterAddress BandAddress(int32_t object, int32_t parameter, int32_t band) const;
    // A width (0.01) after notches of the wheel, a tenth of an octave each,
    // held to 0.40..128.00.
    static int32_t ScaleWidth(int32_t width, int notches);

    // The road to the model.
    CParameterValue ReadValue(int32_t object, int32_t parameter, int32_t band);
    void WriteValue(const CParameterValue& value, std::vector<CRectangle>& rects);
    bool IsGraphEnabled();
    // The press that takes a handle (or drops the selection) and the release
    // that ends a drag, alike in the graphs with handles; true when the event
    // was one of them.
    bool TakeOrReleaseHandle(int code, const CPointValue& point, std::vector<CRectangle>& rects);
    // One undo step of the band's values of these parameters, as they are now.
    void PushBandUndo(int32_t object, std::initializer_list<int32_t> parameters, int32_t band);
    // A value of this graph's device and channel.
    bool IsOwnChannel(const CParameterValue& value) const;

    CFilterResponse m_response;
    std::vector<std::unique_ptr<CEQBandCurve>> m_bands;
    std::vector<double> m_responseMagnitude;
    std::vector<double> m_responsePhase;
    SAxes m_axes;
    CRectangle m_plot;
    CColour m_accent{0xFF4B5A4Bu};
    CColour m_curve{0xFFAFFFCDu};
    CColour m_secondary{0xFF000000u};
    int m_selected = -1;
    bool m_dragging = false;
    bool m_undoRecorded = false; // this drag's undo step is pushed

private:
    void ReplaceRgb(CColour& target, const CColour& colour);

    int m_rightMargin;
    std::size_t m_extraPoint;
    std::size_t m_points = 0; // the arrays' length for the plot's width
    bool m_hasArrays = false;
    CRectangle m_builtFor;
    int m_gridBuilds = 0;
    // In this order, so that the graphics go before their surface.
    std::unique_ptr<CSurface> m_gridSurface;
    std::unique_ptr<CGraphics> m_gridGraphics;
    std::vector<CPointF> m_pointBuffer; // reused by every curve drawn
};
