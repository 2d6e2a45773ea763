// The device's rack tile: what the shared renderer draws, read from the
// current settings, with the family's faces and model lines.
#include <algorithm>

#include "core/system/ModelCodes.h"
#include "devices/mirta/MirtaDevice.h"

namespace {

constexpr uint32_t kGrey = 0xFFC8C8C8;
constexpr uint32_t kBlueLine = 0xFF009CBE;
// Well under the inputs' scale, which ends at 0 - 40 = -40 dB, so a muted or offline input shows
// no bar.
constexpr double kOfflineInputDb = -60.0;
constexpr double kOfflineOutputDb = -200.0;
// One more than the scale needs to empty the bar: the outputs' scale ends 40 dB below its top.
constexpr double kOfflineBelowTop = 61.0;
constexpr double kScaleSpanDb = 40.0;
constexpr double kClipDb = -1.0;
// A limiter reducing by more than half a decibel lights the clip lamp.
constexpr int32_t kLimitingReduction = -50;
// The meter object's parameter that answers an output's bar top.
constexpr int32_t kBarTopParameter = 1;

// The row without a model test stands last, after the two that name a brand.
STileLook MakeTileLook()
{
    STileLook look;
    look.rows = {
        {&CDSPDevice::IsOemBrandAModel, {}, true, 0xFF64143C, 0xFF811B50, 0xFF64143C, ETileImage::HalfTileHeight, 5, 8,
         false, kGrey},
        {&CDSPDevice::IsOemBrandDModel, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false,
         kGrey},
        {nullptr, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false, kBlueLine},
    };
    // 526 has no model line.
    for (int32_t code : {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525})
        look.labels.emplace_back(code, ModelDisplayName(code));
    return look;
}

} // namespace

const STileLook& CMirtaDevice::TileLook()
{
    // Built on the first call and shared by the family's devices, so the returned reference stays
    // valid and the look must not depend on one device.
    static const STileLook look = MakeTileLook();
    return look;
}

// Builds the bars anew from the current state, inputs first and then outputs. Meter levels are
// held in hundredths of a decibel: -1250 becomes -12.5 dB.
STileMeters CMirtaDevice::GetTileMeters()
{
    STileMeters meters;
    meters.inputs = GetNumInputs();
    const bool connected = IsConnected();
    const bool fireAlarm = GetFireAlarmMute() != 0;
    const CMirtaSettings& s = *m_current;
    auto channelBar = [&](int c) {
        STileBar bar;
        // The mute is read from the gain, not from the meter, so it shows while the device is
        // offline too. The fire alarm is marked on the bar without changing its level.
        bar.mute = (s.gains[c].GetSettings().flags & CGainObj::kMute) != 0;
        bar.fireAlarm = fireAlarm;
        return bar;
    };
    // The cap keeps a model's count from running past the eight slots of the settings arrays.
    for (int c = 0; c < std::min(GetNumInputs(), CMirtaSettings::kInputs); ++c) {
        STileBar bar = channelBar(c);
        bar.level = connected && !bar.mute ? s.levelMeters[c].GetSettings().level / 100.0 : kOfflineInputDb;
        bar.scaleTop = 0.0;
        bar.scaleBottom = bar.scaleTop - kScaleSpanDb;
        // An input's lamp follows its level and lights from exactly -1 dB up. Muted and offline
        // inputs stand at -60 dB and leave it dark.
        bar.clip = bar.level >= kClipDb;
        meters.bars.push_back(bar);
    }
    for (int o = 0; o < std::min(GetNumOutputs(), CMirtaSettings::kOutputs); ++o) {
        const int c = CMirtaSettings::kInputs + o;
        STileBar bar = channelBar(c);
        const double level = connected ? s.levelMeters[c].GetSettings().level / 100.0 : kOfflineOutputDb;
        const int32_t reduction = connected ? s.outputReductionMeters[o].GetSettings().level : 0;
        // The top of an output's scale is asked from the device object by parameter. An answer of
        // 2400 gives 24 dB, a scale from 24 down to -16 dB, and an offline or muted bar at 24 - 61
        // = -37 dB.
        const double top = GetParameterValue({GetId(), c, ObjectNumber::Meter, kBarTopParameter, 0, 0}).level / 100.0;
        bar.level = connected && !bar.mute ? std::min(top, level) : top - kOfflineBelowTop;
        bar.scaleTop = top;
        bar.scaleBottom = top - kScaleSpanDb;
        // An output's lamp follows its limiter, not its level: -75 lights it, -50 does not.
        // Offline, the reduction counts as 0 and the lamp stays dark.
        bar.clip = reduction < kLimitingReduction;
        meters.bars.push_back(bar);
    }
    return meters;
}

// Judges inputs and outputs alike by their meter level, unlike the tile, whose output lamps follow
// the limiter. The channel test has to come before the array is read.
bool CMirtaDevice::IsChannelClipping(int channel)
{
    if (!IsConnected() || channel < 0 || channel >= kChannels)
        return false;
    return m_current->levelMeters[channel].GetSettings().level / 100.0 > kClipDb;
}

int CMirtaDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    // The update check is made only for a connected device, as the second call is skipped
    // otherwise.
    header.updateAvailable = header.connected && IsFirmwareUpdateAvailable();
    header.brandImage = m_frontImage.get();
    header.warningImage = GetUpdateIcon();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

int CMirtaDevice::DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft)
{
    return DrawTileMeterSection(graphics, *m_tileCache, barsOnly, topLeft, GetName(), IsConnected(),
                                GetTileMeters());
}

CRectangle CMirtaDevice::DrawTileMeters(CGraphics* graphics, const CRectangle& tile)
{
    // The graphics object is dereferenced below, so a null one gives back an empty rectangle.
    if (!graphics)
        return {};
    return DrawTileMeterBars(*graphics, *m_tileCache, tile, GetTileMeters());
}

// Works from the channel count without drawing or reading any meter, so it needs no graphics
// object.
CRectangle CMirtaDevice::GetTileMeterRect(const CRectangle& tile)
{
    return TileMeterRect(tile, GetNumChannels());
}
