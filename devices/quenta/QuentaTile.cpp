// The device's rack tile, drawn by the shared renderer from the current
// settings and meters, the clip test and the System view's information text.
#include <algorithm>

#include "core/codec/GainObj.h"
#include "core/system/DSPDevice.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/shared/InformationText.h"
#include "devices/shared/TileRenderer.h"

namespace {

constexpr uint32_t kGrey = 0xFFC8C8C8;
constexpr uint32_t kBlue = 0xFF009CBE;
constexpr double kOfflineDb = -200.0;
constexpr double kScaleSpanDb = 40.0;
// A bar shown this far below its top leaves its bottom lamp dark.
constexpr double kMutedBelowTopDb = 61.0;
// The second meter below half a decibel: the output is limiting.
constexpr int32_t kLimitingReduction = -50;
constexpr int32_t kLimiterMarker = 1;

const STileLook& TileLook()
{
    // The dark face for every model; our own neutral model labels.
    static const STileLook look = {
        {{nullptr, {502}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false, kBlue},
         {nullptr, {}, true, 0xFF141414, 0xFF282828, 0xFF141414, ETileImage::Natural, 5, 8, false, kGrey}},
        {{502, "Q-502"}, {505, "Q-505"}, {507, "Q-507"}}};
    return look;
}

} // namespace

STileMeters CQuentaDevice::GetTileMeters()
{
    STileMeters meters;
    const bool connected = IsConnected();
    const bool fireAlarm = IsFireAlarmMuted();
    auto read = [&](int channel, int32_t object, int32_t parameter) {
        return GetParameterValue(CParameterAddress(GetId(), channel, object, parameter, 0, 0)).level;
    };
    for (int c = 0; c < GetNumChannels(); ++c) {
        STileBar bar;
        bar.mute = (m_current->outputGains[c].GetSettings().flags & CGainObj::kMute) != 0;
        bar.scaleTop = read(c, ObjectNumber::Meter, kLimiterMarker) / 100.0;
        bar.scaleBottom = bar.scaleTop - kScaleSpanDb;
        const double level = connected ? read(c, ObjectNumber::Meter, 0) / 100.0 : kOfflineDb;
        bar.level = connected && !bar.mute ? std::min(level, bar.scaleTop) : bar.scaleTop - kMutedBelowTopDb;
        // The renderer's clip lamp lights the whole bar and its top box.
        bar.clip = connected && read(c, ObjectNumber::SecondMeter, 0) < kLimitingReduction;
        bar.fireAlarm = fireAlarm;
        meters.bars.push_back(bar);
    }
    return meters;
}

int CQuentaDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    header.updateAvailable = header.connected && IsFirmwareUpdateAvailable();
    header.brandImage = m_frontImage.get();
    header.warningImage = GetUpdateIcon();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

int CQuentaDevice::DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft)
{
    return DrawTileMeterSection(graphics, m_tileCache, barsOnly, topLeft, GetName(), IsConnected(), GetTileMeters());
}

CRectangle CQuentaDevice::DrawTileMeters(CGraphics* graphics, const CRectangle& section)
{
    if (!graphics)
        return {};
    return DrawTileMeterBars(*graphics, m_tileCache, section, GetTileMeters());
}

bool CQuentaDevice::IsChannelClipping(int channel)
{
    if (!IsConnected() || channel < 0 || channel >= GetNumChannels())
        return false;
    return m_current->outputMeters[channel].GetSettings().level / 100.0 > -1.0;
}

std::string CQuentaDevice::GetInformationText()
{
    return InformationText({GetIpAddress(), m_info.mac, m_info.sampleRate, m_info.firmwareVersion,
                            static_cast<int32_t>(GetSerialNumber()), m_messageErrorCount.load()});
}
