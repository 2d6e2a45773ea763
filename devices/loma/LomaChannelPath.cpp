// A change of a Loma channel's object: the shared linked-channel step over
// the family's table of which objects reach the channels linked with the
// addressed one, with the automatic limiter following its output's
// high-pass filter.
#include "core/system/Core.h"
#include "devices/loma/LomaDevice.h"
#include "devices/shared/LinkedChannelStep.h"

namespace {

constexpr int32_t kMuteParameter = 1;
constexpr int32_t kPolarityParameter = 2;
constexpr SLimiterCoupling kCoupling{
    8, // the output high-pass band
    2, // its frequency
    5, // its bypass
    5, // the limiter's mode
    1, // automatic
    6, // the limiter's attack set from a frequency
};

bool IsMeter(int32_t object)
{
    return object >= ObjectNumber::Meter && object <= ObjectNumber::ThirdMeter;
}

// The objects a change of one channel copies to its linked channels.
bool IsMirrored(int32_t object)
{
    switch (object) {
    case ObjectNumber::Gain:
    case ObjectNumber::Delay:
    case ObjectNumber::Filter:
    case ObjectNumber::Limiter:
    case ObjectNumber::Compressor:
    case ObjectNumber::DynamicEq:
        return true;
    default:
        return false;
    }
}

} // namespace

// The device as the linked-channel step asks it.
class CLomaChannelHost final : public CLinkedChannelHost
{
public:
    explicit CLomaChannelHost(CLomaDevice& device) : m_device(device) {}

    int32_t GetDeviceId() override { return m_device.GetId(); }
    int GetChannelCount() override { return m_device.GetNumChannels(); }
    CProcObj* FindChannelObject(const CParameterAddress& address) override { return m_device.FindObject(address); }
    bool IsChannelLinked(int a, int b) override { return m_device.IsChannelLinked(a, b); }
    // The family is never locked.
    bool IsChangeRefused(const CParameterAddress&) override { return false; }
    bool ReachesLinkedChannels(const CParameterAddress& address) override
    {
        const bool gainSwitch = address.object == ObjectNumber::Gain &&
                                (address.parameter == kMuteParameter || address.parameter == kPolarityParameter);
        return IsMirrored(address.object) && !gainSwitch;
    }
    const SLimiterCoupling& GetLimiterCoupling() override { return kCoupling; }
    CParameterValue GetChannelValue(const CParameterAddress& address) override
    {
        return m_device.GetParameterValue(address);
    }
    // No remote panel hears a Loma's gains.
    void OnUserGainChange() override {}
    void NotifyChanged(const CParameterValue& value) override
    {
        if (CCore* core = m_device.GetCore())
            core->NotifyParameterChanged(value);
    }
    void SetThroughCore(const CParameterValue& value, bool send) override
    {
        if (CCore* core = m_device.GetCore()) {
            std::vector<CRectangle> rects;
            // Not passed on from inside this device's change.
            core->SetParameterValue(value, rects, nullptr, send, false, false);
        }
    }
    bool IsOnline() override { return m_device.GetCore() && m_device.GetCore()->IsOnline(); }
    bool IsApplyingValues() override { return m_device.IsSuppressingModified(); }
    void SetPresetModified() override { m_device.SetPresetModified(true); }
    void QueueChange(std::unique_ptr<CMessage> message) override
    {
        CDevice::CScopedLock lock(m_device);
        m_device.QueueMessage(std::move(message));
    }

private:
    CLomaDevice& m_device;
};

void CLomaDevice::SetChannelValue(const CParameterValue& value, bool send, bool keep)
{
    const CParameterAddress& address = value.address;
    CProcObj* object = FindObject(address);
    if (!object)
        return; // a channel, band or sub outside the model
    CLomaChannelHost host(*this);
    if (IsMirrored(address.object)) {
        ApplyToLinkedChannels(host, value, send, keep);
        return;
    }
    // The matrix and the meters stay on the addressed object; meters build
    // no message.
    std::unique_ptr<CMessage> message = object->ApplyChange(value, !IsMeter(address.object));
    FinishChannelChange(host, address, std::move(message), send, keep);
}
