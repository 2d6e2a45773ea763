// The device's rack row and system monitor block, drawn by the shared tile
// renderer from the current settings.
#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/TileMeters4x8.h"

namespace {

// Hundredths of a dB; a level strictly above -1 dB clips.
constexpr int32_t kClipLevel = -100;

} // namespace

STileMeters CKoraDevice::GetTileMeters()
{
    return TileMeters4x8(GetCurrentSettings(), GetNumInputs(), GetNumChannels(), IsConnected());
}

int CKoraDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    header.updateAvailable = header.connected && IsFirmwareUpdateAvailable();
    header.brandImage = GetBrandImage();
    header.warningImage = GetWarningImage();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

int CKoraDevice::DrawTileChannelNames(CGraphics* graphics, bool barsOnly, const CPointValue& topLeft)
{
    return DrawTileMeterSection(graphics, *m_tileCache, barsOnly, topLeft, GetName(), IsConnected(),
                                GetTileMeters());
}

CRectangle CKoraDevice::DrawTileMeters(CGraphics* graphics, const CRectangle& tile)
{
    if (!graphics)
        return {};
    return DrawTileMeterBars(*graphics, *m_tileCache, tile, GetTileMeters());
}

CRectangle CKoraDevice::GetTileMeterRect(const CRectangle& tile)
{
    return TileMeterRect(tile, GetNumChannels());
}

bool CKoraDevice::IsChannelClipping(int channel)
{
    // The model's own channels only: an amplifier's settings hold unused ones.
    return IsConnected() && channel >= 0 && channel < GetNumChannels() &&
           GetCurrentSettings().levelMeters[channel].GetSettings().level > kClipLevel;
}
