// The device's rack tile: what the shared renderer draws, read from the
// current settings, with the family's faces and its section width.
#include <algorithm>

#include "core/system/ModelCodes.h"
#include "devices/loma/LomaDevice.h"
#include "devices/shared/BrandLook.h"

namespace {

constexpr uint32_t kGrey = 0xFFC8C8C8;
constexpr double kOfflineDb = -200.0;
// Below the foot of the input scale, which runs from 0 down to -40 dB.
constexpr double kMutedInputDb = -60.0;
constexpr double kMutedOutputBelowLimit = 61.0;
constexpr double kScaleSpanDb = 40.0;
constexpr double kClipDb = -1.0;
// A limiter reducing by more than 6 dB lights the clip lamp.
constexpr int32_t kLimitingReduction = -600;
constexpr int32_t kLimitMarkParameter = 1;

// Fills in what the family's coloured faces share. The top colour is passed twice, so the third
// colour equals the first. Each call gives either a group test or a list of model codes, not both.
STileHeaderRow Face(bool (*group)(int32_t), std::vector<int32_t> models, uint32_t top, uint32_t middle,
                    ETileImage image, int imageY, bool nameBelow)
{
    return {group, std::move(models), true, top, middle, top, image, 5, imageY, nameBelow, kGrey};
}

STileLook MakeTileLook()
{
    STileLook look;
    // The last row has no test and no codes, and is written out because its third field is false
    // where Face sets true.
    look.rows = {
        Face(nullptr, {203}, 0xFF64143C, 0xFF811B50, ETileImage::HalfTileHeight, 0, false),
        Face(&CDSPDevice::IsOemBrandBModel, {}, 0xFF640064, 0xFF810081, ETileImage::Natural, 5, true),
        Face(&CDSPDevice::IsOemBrandCModel, {}, 0xFF141414, 0xFF282828, ETileImage::Half, 8, false),
        Face(nullptr, {229}, 0xFF141414, 0xFF282828, ETileImage::Half, 8, false),
        Face(&CDSPDevice::IsQuorvaleBrandModel, {}, 0xFF141414, 0xFF282828, ETileImage::Half, 8, false),
        Face(nullptr, {208, 219, 223, 226}, 0xFF323232, 0xFF464646, ETileImage::Half, 8, false),
        {nullptr, {}, false, 0, 0, 0, ETileImage::Natural, 5, 8, false, kGrey},
    };
    for (int32_t code : {203, 205, 208, 219, 223, 226, 227, 229, 234, 238})
        look.labels.emplace_back(code, ModelDisplayName(code));
    return look;
}

const SLookChoice kTileLogos{
    {{EBrandGroup::A, {}, 4074}, {EBrandGroup::None, {205, 227}, 4075}, {EBrandGroup::None, {234}, 4089},
     {EBrandGroup::None, {238}, 4108}},
    4081,
};

} // namespace

const STileLook& CLomaDevice::TileLook()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const STileLook look = MakeTileLook();
    return look;
}

int CLomaDevice::TileLogoId(int32_t modelCode)
{
    return static_cast<int>(kTileLogos.Pick(modelCode));
}

// Makes one bar per channel, inputs first, for both the meter section and the bars-only redraw.
// Inputs are scaled from a fixed 0 dB, outputs from their own limit mark.
STileMeters CLomaDevice::GetTileMeters()
{
    STileMeters meters;
    meters.inputs = GetNumInputs();
    meters.width = ETileSectionWidth::ScaledPitch;
    const bool connected = IsConnected();
    const CLomaSettings& s = *m_store.current;
    for (int c = 0; c < GetNumChannels(); ++c) {
        STileBar bar;
        bar.mute = (s.gains[c].GetSettings().flags & CGainObj::kMute) != 0;
        // Meter levels are in hundredths of a dB: -2000 becomes -20.
        const double level = connected ? s.levelMeters[c].GetSettings().level / 100.0 : kOfflineDb;
        if (c < GetNumInputs()) {
            bar.level = bar.mute ? kMutedInputDb : level;
            bar.scaleTop = 0.0;
            // Tests the level shown, so a muted input at -60 cannot light the lamp; -0.5 dB does,
            // exactly -1 does not.
            bar.clip = bar.level > kClipDb;
        } else {
            // Asked for through GetParameterValue, which derives the mark from the limiter's
            // threshold, so it is there offline too.
            const CParameterValue mark =
                GetParameterValue({GetId(), c, ObjectNumber::Meter, kLimitMarkParameter, 0, 0});
            const double limit = mark.level / 100.0;
            // With a limit of -6 dB the scale runs from -6 to -46: a level of -2 is held at -6,
            // and a muted or offline output gets -67, below the scale.
            bar.level = connected && !bar.mute ? std::min(level, limit) : limit - kMutedOutputBelowLimit;
            bar.scaleTop = limit;
            // The reduction meters count outputs from 0, so with two inputs channel 3 reads
            // element 1.
            bar.clip = connected &&
                       s.outputReductionMeters[c - GetNumInputs()].GetSettings().level < kLimitingReduction;
        }
        bar.scaleBottom = bar.scaleTop - kScaleSpanDb;
        meters.bars.push_back(bar);
    }
    return meters;
}

int CLomaDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    // The update check is asked only while connected.
    header.updateAvailable = header.connected && IsFirmwareUpdateAvailable();
    header.brandImage = m_tileLogo.get();
    header.warningImage = GetUpdateIcon();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

int CLomaDevice::DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft)
{
    return DrawTileMeterSection(graphics, *m_tileCache, barsOnly, topLeft, GetName(), IsConnected(),
                                GetTileMeters());
}

CRectangle CLomaDevice::DrawTileMeters(CGraphics* graphics, const CRectangle& tile)
{
    // The pointer is dereferenced below, so a null one returns an empty rectangle first.
    if (!graphics)
        return {};
    return DrawTileMeterBars(*graphics, *m_tileCache, tile, GetTileMeters());
}

CRectangle CLomaDevice::GetTileMeterRect(const CRectangle& tile)
{
    return TileMeterRect(tile, GetNumChannels());
}
