// What the panel and the core read of a Loma device, and the channel blocks
// the device reads back: decoded on the I/O thread, applied on the
// user-interface thread through the core as changes the device made.
#include <memory>

#include "core/system/Core.h"
#include "devices/loma/LomaChannelBlocks.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaObjectMap.h"

namespace {

constexpr int32_t kLimitMarkParameter = 1;
// In hundredths of a dB, so -200 dB, the same floor the tile uses offline.
constexpr int32_t kOfflineLevel = -20000;

bool IsMeter(int32_t object)
{
    // A range test: the meter object numbers must stay next to each other, with no other object
    // between them.
    return object >= ObjectNumber::Meter && object <= ObjectNumber::ThirdMeter;
}

} // namespace

CProcObj* CLomaDevice::FindObject(const CParameterAddress& address)
{
    return LomaObjectMap::Find(*m_store.current, m_model, address);
}

CFilterObj* CLomaDevice::GetFilterObject(int channel, int index)
{
    return LomaObjectMap::Filter(*m_store.current, m_model, channel, index);
}

// Reads the mask of channel a alone, so the answer is the same both ways round only while the two
// masks agree. An input and an output never count as linked.
bool CLomaDevice::IsChannelLinked(int a, int b) const
{
    const int inputs = m_model.inputs;
    const int channels = inputs + m_model.outputs;
    if (a < 0 || b < 0 || a >= channels || b >= channels)
        return false;
    const CLomaPresetHeader& header = m_store.currentHeader;
    if (a < inputs)
        return b < inputs && (header.inputLinkMasks[a] >> b & 1) != 0;
    // Both numbers are brought down to the output side first: with two inputs, channels 2 and 3
    // test bit 1 of outputLinkMasks[0].
    return b >= inputs && (header.outputLinkMasks[a - inputs] >> (b - inputs) & 1) != 0;
}

CParameterValue CLomaDevice::GetParameterValue(const CParameterAddress& address)
{
    // Device-level values belong to no processing object, so they are sorted out before the
    // lookup.
    if (address.channel == kDeviceLevelChannel)
        return GetDeviceLevelValue(address);
    CProcObj* object = FindObject(address);
    if (!object)
        return {};
    // The limit mark is worked out, not metered, so this must come before the meter branch, which
    // would answer with a meter reading or the offline value. Inputs give 0. An output with
    // threshold 1600 and reference level 2200 gives -600. The inner call asks for the limiter, so
    // it does not come back here.
    if (address.object == ObjectNumber::Meter && address.parameter == kLimitMarkParameter) {
        if (address.channel < m_model.inputs)
            return {address, 0};
        const CParameterValue threshold =
            GetParameterValue({address.deviceId, address.channel, ObjectNumber::Limiter, 0, 0, 0});
        return {address, threshold.level - m_model.outputReferenceLevel};
    }
    if (IsMeter(address.object))
        return GetMeterValue(address, *object);
    return object->GetValue(address);
}

CParameterValue CLomaDevice::GetMeterValue(const CParameterAddress& address, const CProcObj& meter)
{
    if (IsConnected())
        return meter.GetValue(address);
    // Offline the level meters rest at the bottom and the others show nothing.
    const bool level = address.object == ObjectNumber::Meter || address.object == ObjectNumber::ThirdMeter;
    return {address, level ? kOfflineLevel : 0};
}

// An address with no object is neither enabled, hidden nor locked, while a device-level one is
// always enabled.
bool CLomaDevice::IsParameterEnabled(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return true;
    const CProcObj* object = FindObject(address);
    return object && object->IsEditable(address);
}

bool CLomaDevice::IsParameterHidden(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return false;
    const CProcObj* object = FindObject(address);
    return object && object->IsHidden(address);
}

bool CLomaDevice::IsParameterLocked(const CParameterAddress& address)
{
    if (address.channel == kDeviceLevelChannel)
        return false;
    const CProcObj* object = FindObject(address);
    return object && object->IsLocked(address);
}

void CLomaDevice::SetParameterValue(const CParameterValue& value, bool send, bool keep)
{
    if (value.address.channel == kDeviceLevelChannel)
        SetDeviceLevelValue(value);
    else
        SetChannelValue(value, send, keep);
}

bool CLomaDevice::OnParameterMessage(const CMessage& frame)
{
    // Decoding needs only the id, the model and the frame, so the settings are left alone on this
    // thread.
    std::optional<std::vector<CParameterValue>> values = LomaChannelBlocks::Decode(
        GetId(), frame.GetTarget(), m_model, frame.GetPayload(), frame.GetPayloadLength());
    if (!values)
        return false;
    // The closure shares ownership of the list, so the values outlive this call and copying the
    // closure does not copy them.
    auto shared = std::make_shared<const std::vector<CParameterValue>>(std::move(*values));
    PostHandOver([shared](CDevice& device) { static_cast<CLomaDevice&>(device).ApplyReadBack(*shared); });
    return true;
}

void CLomaDevice::ApplyReadBack(const std::vector<CParameterValue>& values)
{
    // Without a core the values are dropped.
    CCore* core = GetCore();
    if (!core)
        return;
    // Restored rather than cleared: a recall may hold it.
    const uint8_t was = m_suppressModified;
    m_suppressModified = 1;
    // Applied in the order decoded, since an earlier value can change how a later one is taken.
    for (const CParameterValue& value : values) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, false, false, true);
    }
    m_suppressModified = was;
}
