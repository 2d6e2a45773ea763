/*
 * Registers a test device for each family type; each device turns what the transport delivers or
 * requests into state a test can read back. Incoming messages set the lock word and append relays,
 * synchronisation requests append their direction and queue one frame. The accessors and the lock
 * query take the device lock before reading that state.
 */
#include "tests/online/OnlineTestDevice.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "tests/support/TestDevice.h"

#include <utility>

COnlineTestDevice::COnlineTestDevice(CCore* core, const SDeviceIdentity& identity, int type)
    : CDSPDevice(core, identity.modelCode, identity.deviceId, identity.name, identity.mac), m_type(type)
{
    SetUsbHandle(identity.usbHandle);
}

void COnlineTestDevice::Register(CFamilyRegistry& registry)
{
    for (int type = 1; type <= kDeviceFamilyCount; ++type) {
        // The test family's traits, with devices that speak to the peers.
        SFamilyDescriptor family = CTestDevice::Descriptor(type);
        // Captured by value: the registry keeps this factory after the loop variable is gone.
        family.createDevice = [type](CCore& core, const SDeviceIdentity& identity) {
            return std::unique_ptr<CDevice>(std::make_unique<COnlineTestDevice>(&core, identity, type));
        };
        registry.RegisterFamily(std::move(family));
    }
}

std::vector<int> COnlineTestDevice::SyncDirections()
{
    // The returned copy is built before the lock is released.
    CScopedLock lock(*this);
    return m_syncDirections;
}

std::vector<std::vector<uint8_t>> COnlineTestDevice::Relays()
{
    CScopedLock lock(*this);
    return m_relays;
}

void COnlineTestDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    // Bytes 4 to 7 must be present; a shorter reply leaves the previous lock word.
    if (command == Command::DeviceInfo && length >= 8)
        m_lockWord = GetU32LE(payload + 4);
    // The event is handed 4 bytes into the payload: what lies behind it. A
    // relay too short for that is recorded empty, so a test sees it came.
    if (command == Command::WallPanelRelay && m_relays.size() < kRecordLimit)
        m_relays.emplace_back(payload, payload + (length >= 4 ? length - 4 : 0));
}

void COnlineTestDevice::SyncToDevice(int direction)
{
    m_syncDirections.push_back(direction);
    // Direction 0 queues a request, any other value a settings block.
    QueueMessage(std::make_unique<CMessage>(0, direction == 0 ? Command::SyncRequest : Command::SettingsBlock, 0u));
}

bool COnlineTestDevice::IsLocked()
{
    CScopedLock lock(*this);
    // Bits outside the PIN mask don't lock; before the first information reply the word is 0, so
    // unlocked.
    return (m_lockWord & LockWord::kPinMask) != 0;
}

int COnlineTestDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    return plaintile::DrawTile(*this, graphics, tile);
}

int COnlineTestDevice::DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft)
{
    return plaintile::DrawMeterTile(*this, graphics, measureOnly, topLeft, 0);
}

CRectangle COnlineTestDevice::DrawTileMeters(CGraphics* graphics, const CRectangle& tile)
{
    return plaintile::DrawMeters(graphics, tile, 0);
}
