// The device's rack tile: what the shared renderer draws, read from the
// current settings.
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/TileMeters4x8.h"

// Gathers the device's name, model, connection state and meter readings and passes them to the
// shared tile drawing functions, which do the painting. Both meter drawing calls take a new
// reading from GetTileMeters and share m_tileCache. The meter rectangle depends on the tile and
// the channel count alone.
STileMeters CProcessor4x8Device::GetTileMeters()
{
    return TileMeters4x8(*m_current, GetNumInputs(), GetNumChannels(), IsConnected());
}

int CProcessor4x8Device::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    // An update is shown only while connected; otherwise the firmware check is not even called.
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
