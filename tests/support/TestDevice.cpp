/*
 * A device for tests that runs on a fake connection and notes what the core does to it. Descriptor
 * builds the family entry whose createDevice makes these devices, with traits taken from a table
 * by device type. Most overridden calls first pass through NoteLock, which lists those made
 * without the connection held. Values live in processing objects where a test has created them and
 * otherwise in a plain map, and both reading and writing go through ObjectAt to choose. The
 * plaintile functions at the end draw simple tiles and meters, or just measure them.
 */
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/codec/ByteOrder.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/Core.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/ModelCodes.h"
#include "core/system/SnapshotBlob.h"
#include "tests/support/FakeDeviceConnection.h"

namespace {

// What each family registers beside its constructor.
struct STestFamily {
    int deviceType;
    int clipboardSlot;
    // Unfilled places are null and are skipped by Descriptor.
    std::array<const wchar_t*, 4> firmwarePrefixes;
    EFirmwareHeader firmwareHeader;
    bool isWallPanel;
    EWallPanelRefresh wallPanelRefresh;
    bool receivesRemoteFile;
    bool receivesGainBroadcasts;
    SLinkFlagBoxes linkFlagBoxes;
};

constexpr auto kBitReversed = EFirmwareHeader::BitReversed;
constexpr auto kView = EWallPanelRefresh::UpdateView;
constexpr auto kLockButton = EWallPanelRefresh::UpdateLockButton;

constexpr STestFamily kTestFamilies[] = {
    {DeviceType::Kora, 0, {L"Kora"}, kBitReversed, false, kView, false, false, {0x7C, 0x1F00}},
    {DeviceType::Selva, 1, {L"Selva"}, kBitReversed, false, kView, false, false, {0x207C, 0x0F00}},
    {DeviceType::Loma, 7, {L"Loma", L"Ambra", L"Fenn", L"Cusk"}, kBitReversed, false, kView, false, false, {}},
    {DeviceType::Zepa, 5, {L"Zepa1"}, kBitReversed, true, kView, false, true, {}},
    {DeviceType::Mirta, 2, {L"Tessa"}, kBitReversed, false, kView, true, false, {}},
    {DeviceType::Quenta, 4, {L"Quenta"}, kBitReversed, false, kView, true, false, {}},
    {DeviceType::Ivra, 6, {L"Ivra"}, kBitReversed, true, kLockButton, false, true, {}},
    {DeviceType::Paxo, 3, {L"Paxo"}, EFirmwareHeader::AsStored, false, kView, false, false, {}},
};

// Null for a type that has no row. The pointer is into static data and stays good.
const STestFamily* FindTestFamily(int type)
{
    for (const STestFamily& family : kTestFamilies)
        if (family.deviceType == type)
            return &family;
    return nullptr;
}

} // namespace

CTestDevice::CTestDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac)
    : CDSPDevice(core, modelCode, deviceId, name, mac), deviceType(DeviceTypeOfModel(modelCode))
{
    auto connection = std::make_unique<CFakeDeviceConnection>();
    // The raw pointer is taken before ownership moves to the base class. It is good only as long
    // as the base keeps this connection.
    m_connection = connection.get();
    SetConnection(std::move(connection));
}

// Writes to the events list when one is set, so that list must outlive the device.
CTestDevice::~CTestDevice()
{
    Record("delete");
}

// For a type without a row in the table, the descriptor has just the type and createDevice; the
// other fields keep their defaults.
SFamilyDescriptor CTestDevice::Descriptor(int type, std::function<void(CTestDevice&)> made)
{
    SFamilyDescriptor family;
    family.deviceType = type;
    // Type and hook are captured by value, because the function runs after Descriptor has
    // returned, possibly many times.
    family.createDevice = [type, made](CCore& core, const SDeviceIdentity& identity) {
        auto device =
            std::make_unique<CTestDevice>(&core, identity.modelCode, identity.deviceId, identity.name, identity.mac);
        // Replaces the type the constructor derived from the model code, so the device agrees with
        // the family it was registered for.
        device->deviceType = type;
        device->SetUsbHandle(identity.usbHandle);
        // The hook sees the finished device before the caller of createDevice does, which makes it
        // the place to preset fields.
        if (made)
            made(*device);
        return std::unique_ptr<CDevice>(std::move(device));
    };
    const STestFamily* traits = FindTestFamily(type);
    if (!traits)
        return family;
    family.clipboardSlot = traits->clipboardSlot;
    for (const wchar_t* prefix : traits->firmwarePrefixes) {
        if (prefix)
            family.firmwareLines.push_back({prefix, traits->firmwareHeader});
    }
    family.isWallPanel = traits->isWallPanel;
    family.wallPanelRefresh = traits->wallPanelRefresh;
    family.receivesRemoteFile = traits->receivesRemoteFile;
    family.receivesGainBroadcasts = traits->receivesGainBroadcasts;
    family.linkFlagBoxes = traits->linkFlagBoxes;
    return family;
}

void CTestDevice::Register(CFamilyRegistry& registry, int type, std::function<void(CTestDevice&)> made)
{
    registry.RegisterFamily(Descriptor(type, std::move(made)));
}

// Adds the device's id to the text, so one list can be shared by several devices: "connect 3" is
// device 3 connecting.
void CTestDevice::Record(const std::string& what)
{
    if (events)
        events->push_back(what + " " + std::to_string(GetId()));
}

void CTestDevice::SetConnected(bool connected)
{
    CScopedLock lock(*this);
    m_connection->SetConnected(connected);
}

// Returns a copy made under the lock, so a test can read it while Connect runs on another thread.
std::vector<int> CTestDevice::ConnectDirections()
{
    CScopedLock lock(*this);
    return connectDirections;
}

void CTestDevice::Connect(int direction)
{
    CScopedLock lock(*this);
    connectDirections.push_back(direction);
    Record("connect");
    CDSPDevice::Connect(direction);
}

void CTestDevice::Disconnect()
{
    {
        // The lock covers only the count and the note and is released before the base class
        // disconnects; Connect, in contrast, holds it through the base call.
        CScopedLock lock(*this);
        ++disconnectCalls;
        Record("disconnect");
    }
    CDSPDevice::Disconnect();
}

// A value stored before its object exists goes to the map and is no longer read once the object is
// there, so create bands before setting values on them.
void CTestDevice::Store(const CParameterValue& value)
{
    if (CProcObj* object = ObjectAt(value.address))
        object->ApplyChange(value, false);
    else
        m_values[KeyOf(value.address)] = value;
}

// Creates the band on first use. From then on ObjectAt finds it, and reads and writes of its
// address go to the object.
CFilterObj& CTestDevice::FilterBand(int32_t channel, int32_t band)
{
    return m_filterBands[{channel, band}];
}

CDEQObj& CTestDevice::DynamicEqBand(int32_t channel, int32_t band)
{
    return m_dynamicEqBands[{channel, band}];
}

CGEQObj& CTestDevice::GraphicEq(int32_t channel)
{
    return m_graphicEqs[channel];
}

// Looks up without creating, so asking about an address never turns it into an object. Null means
// that the value belongs in the map.
CProcObj* CTestDevice::ObjectAt(const CParameterAddress& address)
{
    const auto find = [](auto& objects, const auto& key) -> CProcObj* {
        const auto it = objects.find(key);
        return it == objects.end() ? nullptr : &it->second;
    };
    switch (address.object) {
    case ObjectNumber::Filter:
        return find(m_filterBands, std::pair{address.channel, address.index});
    case ObjectNumber::DynamicEq:
        return find(m_dynamicEqBands, std::pair{address.channel, address.index});
    case ObjectNumber::GraphicEq:
        // A graphic equaliser is one object per channel, so the index plays no part in the key.
        return find(m_graphicEqs, address.channel);
    default:
        return nullptr;
    }
}

// The lock is gone on return and the messages still belong to the queue; use the pointers only
// while the messages stay queued.
std::vector<const CMessage*> CTestDevice::Queue()
{
    CScopedLock lock(*this);
    return GetQueuedMessages();
}

// Notes the call's name instead of failing, so the test can check the list at the end.
void CTestDevice::NoteLock(const char* call)
{
    if (!m_connection->IsHeldHere())
        unlockedCalls.emplace_back(call);
}

bool CTestDevice::Serialize(CXPArchive& ar)
{
    NoteLock("Serialize");
    return CDSPDevice::Serialize(ar);
}

// Copies nothing. The hook runs before the paste is noted, and the two -1 mark a paste of the
// whole device, where PasteChannel notes real channels.
void CTestDevice::PasteDevice(CDevice* source, uint32_t flags)
{
    NoteLock("PasteDevice");
    if (onPaste)
        onPaste();
    pastes.push_back({source, -1, -1, flags});
}

void CTestDevice::PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags)
{
    NoteLock("PasteChannel");
    if (onPaste)
        onPaste();
    pastes.push_back({source, sourceChannel, targetChannel, flags});
}

// Null until a test provides snapshotBytes, which stands for a device without a snapshot.
std::unique_ptr<CSnapshotBlob> CTestDevice::CreateSnapshotBlob()
{
    NoteLock("CreateSnapshotBlob");
    if (!snapshotBytes)
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), *snapshotBytes);
}

void CTestDevice::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    NoteLock("ApplySnapshotBlob");
    appliedBlobs.push_back(blob.data);
}

void CTestDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    NoteLock("OnDeviceMessage");
    deviceMessages.push_back(command);
    deviceMessageLengths.push_back(length);
    // The lock word is bytes 4 to 7, low byte first, hence the need for 8 bytes: 2A 00 00 00 there
    // gives 42. Shorter replies leave it unchanged.
    if (lockWordFromReply && command == Command::DeviceInfo && length >= 8)
        lockWord = GetU32LE(payload + 4);
    if (handOvers)
        HandOverCommand(*this, command, handOvers);
}

// The value is noted and stored first, then the hook runs, and only then is a message queued.
// Offline, without a core or with send false, the change stays local.
void CTestDevice::SetParameterValue(const CParameterValue& value, bool send, bool messageFlag)
{
    NoteLock("SetParameterValue");
    if (recording)
        setCalls.push_back({value, send, messageFlag});
    Store(value);
    if (onSet)
        onSet(value);
    if (!send || !GetCore() || !GetCore()->IsOnline())
        return;
    // One value frame per change, addressed like a processing object's.
    const int32_t number = value.kind == ValueKind::Level ? value.level : value.value;
    // A negative number goes out in two's complement: a level of -60 becomes 0xFFFFFFC4.
    auto message = std::make_unique<CMessage>(value.address.channel, value.address.object, value.address.parameter,
                                              static_cast<uint32_t>(number), true);
    message->SetKeepQueued(messageFlag);
    // Taken only for the queue, after the hook has run, so the hook is not called under this lock.
    CScopedLock lock(*this);
    QueueMessage(std::move(message));
}

// An address never set gives a default value, not an error.
CParameterValue CTestDevice::GetParameterValue(const CParameterAddress& address)
{
    NoteLock("GetParameterValue");
    if (CProcObj* object = ObjectAt(address))
        return object->GetValue(address);
    const auto it = m_values.find(KeyOf(address));
    return it == m_values.end() ? CParameterValue() : it->second;
}

// Parameters are enabled unless listed in disabled; hidden and locked work the other way round and
// hold only for listed addresses.
bool CTestDevice::IsParameterEnabled(const CParameterAddress& address)
{
    NoteLock("IsParameterEnabled");
    return disabled.count(KeyOf(address)) == 0;
}

bool CTestDevice::IsParameterHidden(const CParameterAddress& address)
{
    NoteLock("IsParameterHidden");
    return hidden.count(KeyOf(address)) != 0;
}

bool CTestDevice::IsParameterLocked(const CParameterAddress& address)
{
    NoteLock("IsParameterLocked");
    return locked.count(KeyOf(address)) != 0;
}

void CTestDevice::SyncToDevice(int direction)
{
    // Only direction 0 starts a load, which then waits for repliesToAwait replies; other
    // directions do nothing here.
    if (direction != 0)
        return;
    StartLoading(repliesToAwait);
}

// --- The plain tile ------------------------------------------------------------

namespace plaintile {

namespace {

constexpr int kMeterTileHeight = 140;

int S(int n)
{
    return ScaleForDpi(n);
}

} // namespace

// Returns the scaled height in either case; without graphics it only measures.
int DrawTile(CDevice& device, CGraphics* graphics, const CRectangle& tile, int height)
{
    const int h = S(height);
    if (!graphics)
        return h;
    const CRectangle area(tile.left, tile.top, tile.right, tile.top + h);
    graphics->FillRectangle(CBrush(0xFF202020u), ToRectF(area));
    const int lamp = S(14);
    // Centres the lamp vertically: a height of 40 and a lamp of 14 leave 13 above it.
    const int lampTop = area.top + (h - lamp) / 2;
    CDevice::DrawStatusLed(*graphics, device.IsConnected() ? 1 : 0,
                           CRectangle(area.left + S(8), lampTop, area.left + S(8) + lamp, lampTop + lamp));
    DrawTextInRect(*graphics, CRectangle(area.left + S(30), area.top, area.right - S(4), area.bottom), "Oxygen", 9,
                   device.GetName(), kTextAlignLeft, CColour(0xFFFFFFFFu));
    return h;
}

// Returns the bar's rectangle even when nothing is drawn, so a caller can learn where the meter
// lies.
CRectangle DrawMeters(CGraphics* graphics, const CRectangle& tile, int level)
{
    const CRectangle bar(tile.left + S(10), tile.top + S(30), tile.right - S(10), tile.bottom - S(10));
    if (!graphics)
        return bar;
    graphics->FillRectangle(CBrush(0xFF000000u), ToRectF(bar));
    // The level is a percentage, clamped first, and fills from the bottom: a bar 100 high at level
    // 50 lights the lower 50 rows, and level 130 lights all 100.
    const int lit = bar.Height() * std::clamp(level, 0, 100) / 100;
    if (lit > 0)
        graphics->FillRectangle(CBrush(0xFF00C000u),
                                ToRectF(CRectangle(bar.left, bar.bottom - lit, bar.right, bar.bottom)));
    return bar;
}

int DrawMeterTile(CDevice& device, CGraphics* graphics, bool measureOnly, const CPointValue& topLeft, int level,
                  int width)
{
    const int w = S(width);
    // A width of 0 is returned like a measurement, with nothing drawn.
    if (!graphics || measureOnly || w == 0)
        return w;
    const CRectangle tile(topLeft.x, topLeft.y, topLeft.x + w, topLeft.y + S(kMeterTileHeight));
    graphics->FillRectangle(CBrush(0xFF181818u), ToRectF(tile));
    DrawTextInRect(*graphics, CRectangle(tile.left + S(4), tile.top, tile.right - S(4), tile.top + S(24)), "Oxygen",
                   9, device.GetName(), kTextAlignLeft, CColour(0xFFFFFFFFu));
    DrawMeters(graphics, tile, level);
    return w;
}

} // namespace plaintile
