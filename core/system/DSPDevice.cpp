#include "core/system/DSPDevice.h"

#include <algorithm>
#include <initializer_list>

#include "core/codec/ProtocolCommands.h"

namespace {

// An inclusive range of model codes.
struct SModelRange {
    int32_t first;
    int32_t last;
};

bool InGroup(int32_t modelCode, std::initializer_list<SModelRange> group)
{
    return std::any_of(group.begin(), group.end(),
                       [&](const SModelRange& r) { return modelCode >= r.first && modelCode <= r.last; });
}

} // namespace

CDSPDevice::CDSPDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                       const CMacAddress& mac)
    : CDevice(core, modelCode, deviceId, name, mac)
{
}

bool CDSPDevice::ObjectQuery()
{
    return false;
}

void CDSPDevice::SendGlobalToggle(uint32_t value)
{
    CScopedLock lock(*this);
    QueueMessage(std::make_unique<CMessage>(0, Command::GlobalMute, value & 0xFFu));
}

void CDSPDevice::QueueProcessorMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    RemoveReplaceable(*message);
    const bool settingsBlock =
        message->GetTarget() == -1 && message->GetCommand() == Command::PresetSettingsBlock;
    if (IsLoading() && !settingsBlock)
        InsertSecondInQueue(std::move(message));
    else
        AppendToQueue(std::move(message));
}

void CDSPDevice::QueueWallPanelMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    RemoveReplaceable(*message);
    AppendToQueue(std::move(message));
}

bool CDSPDevice::IsVellBrandModel(int32_t m)
{
    return InGroup(m, {{201, 201}, {208, 209}, {219, 219}, {223, 223}, {226, 226}, {301, 302}, {311, 312},
                       {319, 319}, {501, 504}, {508, 508}});
}

bool CDSPDevice::IsOemBrandAModel(int32_t m)
{
    return InGroup(m, {{202, 203}, {206, 207}, {217, 217}, {225, 225}, {228, 228}, {305, 306}, {313, 314},
                       {511, 514}, {521, 524}});
}

bool CDSPDevice::IsAmplifierModel(int32_t m)
{
    return InGroup(m, {{206, 207}, {210, 211}, {213, 214}, {221, 222}, {225, 225}, {228, 228}, {230, 233},
                       {236, 237}, {242, 243}, {511, 514}, {521, 526}});
}

bool CDSPDevice::IsOemBrandBModel(int32_t m)
{
    return InGroup(m, {{204, 205}, {210, 211}, {227, 227}, {230, 231}, {315, 316}});
}

bool CDSPDevice::IsOemBrandCModel(int32_t m)
{
    return InGroup(m, {{213, 215}, {218, 218}, {232, 234}, {303, 304}});
}

bool CDSPDevice::IsOemBrandDModel(int32_t m)
{
    return InGroup(m, {{241, 243}, {505, 507}, {525, 526}});
}

bool CDSPDevice::IsOemBrandEModel(int32_t m)
{
    return m == 320;
}

bool CDSPDevice::IsOemBrandFModel(int32_t m)
{
    return m == 235;
}

bool CDSPDevice::IsQuorvaleBrandModel(int32_t m)
{
    return InGroup(m, {{220, 222}, {236, 238}, {318, 318}});
}

bool CDSPDevice::IsOemBrandGModel(int32_t m)
{
    return InGroup(m, {{239, 240}, {317, 317}});
}

bool CDSPDevice::IsAccessRestricted(uint32_t accessBits)
{
    return IsLocked() && (GetLockWord() & LockWord::kRestrictedAccess) != 0 && (GetAccessBits() & accessBits) != 0;
}

uint32_t CDSPDevice::GetLockWord() const
{
    return 0;
}

uint32_t CDSPDevice::GetAccessBits() const
{
    return 0;
}
