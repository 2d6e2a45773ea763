// The device's rack tile: what the shared renderer draws, read from the
// current settings.
#include <algorithm>

#include "devices/proc4x8/Processor4x8Device.h"

namespace {

constexpr double kFloorDb = -60.0;
constexpr double kScaleSpanDb = 40.0;
// A limiter reducing by more than half a decibel lights the clip lamp.
constexpr int32_t kLimitingReduction = -50;

} // namespace

STileMeters CProcessor4x8Device::GetTileMeters()
{
    STileMeters meters;
    meters.inputs = GetNumInputs();
    const bool connected = IsConnected();
    const CSelvaSettings& s = *m_current;
    for (int c = 0; c < GetNumChannels(); ++c) {
        STileBar bar;
        bar.mute = (s.gains[c].GetSettings().flags & CGainObj::kMute) != 0;
        const double level = s.levelMeters[c].GetSettings().level / 100.0;
        if (c < GetNumInputs()) {
            bar.level = connected && !bar.mute ? level : kFloorDb;
            bar.scaleTop = 0.0;
            bar.clip = bar.level >= -1.0;
        } else {
            const int o = c - GetNumInputs();
            const CLimiterObj& limiter = s.limiters[o];
            const double threshold = (limiter.GetSettings().threshold - limiter.GetReferenceLevel()) / 100.0;
            bar.level = connected && !bar.mute ? std::min(threshold, level) : threshold - 61.0;
            bar.scaleTop = threshold;
            bar.clip = s.outputReductionMeters[o].GetSettings().level < kLimitingReduction;
        }
        bar.scaleBottom = bar.scaleTop - kScaleSpanDb;
        meters.bars.push_back(bar);
    }
    return meters;
}

int CProcessor4x8Device::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    header.updateAvailable = header.connected && IsFirmwareUpdateAvailable();
    header.brandImage = m_brandImage.get();
    header.warningImage = GetWarningImage();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

int CProcessor4x8Device::DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft)
{
    return DrawTileMeterSection(graphics, *m_tileCache, barsOnly, topLeft, GetName(), IsConnected(),
                                GetTileMeters());
}

CRectangle CProcessor4x8Device::DrawTileMeters(CGraphics* graphics, const CRectangle& tile)
{
    if (!graphics)
        return {};
    return DrawTileMeterBars(*graphics, *m_tileCache, tile, GetTileMeters());
}

CRectangle CProcessor4x8Device::GetTileMeterRect(const CRectangle& tile)
{
    return TileMeterRect(tile, GetNumChannels());
}
