#pragma once
// A device family with the real transport, for the online tests: it takes its
// lock word from its information reply (payload bytes 4 to 7, as this family
// lays it out), says how it was synchronised in a frame the simulated device
// records (124 asks for the settings, 126 sends them), and keeps what the
// relays of the wall panels handed it.
#include <vector>

#include "core/system/DSPDevice.h"
#include "core/system/FamilyRegistry.h"

class COnlineTestDevice : public CDSPDevice
{
public:
    COnlineTestDevice(CCore* core, const SDeviceIdentity& identity, int type);

    // Registers the family for every device type.
    static void Register(CFamilyRegistry& registry);

    // Copies, under the device mutex.
    std::vector<int> SyncDirections();
    std::vector<std::vector<uint8_t>> Relays();

    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    void SyncToDevice(int direction) override;
    bool IsLocked() override;
    int GetDeviceType() override { return m_type; }
    int GetChannelCapacity() override { return 12; }
    void QueueMessage(std::unique_ptr<CMessage> message) override { QueueProcessorMessage(std::move(message)); }
    // The test family's plain tile, so that the program shows the device.
    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft) override;
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override;

protected:
    uint32_t GetLockWord() const override { return m_lockWord; }

private:
    static constexpr std::size_t kRecordLimit = 256;

    int m_type;
    uint32_t m_lockWord = 0;
    std::vector<int> m_syncDirections;
    std::vector<std::vector<uint8_t>> m_relays;
};
