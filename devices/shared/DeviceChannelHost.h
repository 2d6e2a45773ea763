#pragma once
// The linked-channel step's host over a processor device: what each call
// asks, the device answers with its own members of the same names
// (FindObject, IsRefused, ReachesLinkedChannels, IsApplyingValues, ...),
// which it opens to this host as a friend.
#include <memory>
#include <vector>

#include "core/system/Core.h"
#include "core/system/Device.h"
#include "devices/shared/LinkedChannelStep.h"

// The coupling of the processors' limiters: the output high-pass filter is
// band 16 (frequency 2, bypass 5); the limiter's mode is parameter 5, 1
// automatic, and its attack follows parameter 6. A family whose outputs have
// fewer bands gives its own band.
inline constexpr SLimiterCoupling kProcessorLimiterCoupling{16, 2, 5, 5, 1, 6};

template <class Device>
class CDeviceChannelHost final : public CCoreLinkedChannelHost
{
public:
    explicit CDeviceChannelHost(Device& device, const SLimiterCoupling& coupling = kProcessorLimiterCoupling)
        : CCoreLinkedChannelHost(device), m_device(device), m_coupling(coupling)
    {
    }

    int GetChannelCount() override { return Device::kChannels; }
    CProcObj* FindChannelObject(const CParameterAddress& address) override { return m_device.FindObject(address); }
    bool IsChannelLinked(int a, int b) override { return m_device.IsChannelLinked(a, b); }
    bool IsChangeRefused(const CParameterAddress& address) override { return m_device.IsRefused(address); }
    bool ReachesLinkedChannels(const CParameterAddress& address) override
    {
        return m_device.ReachesLinkedChannels(address);
    }
    const SLimiterCoupling& GetLimiterCoupling() override { return m_coupling; }
    CParameterValue GetChannelValue(const CParameterAddress& address) override
    {
        return m_device.GetParameterValue(address);
    }
    void OnUserGainChange() override { m_device.SendGainsToRemotePanels(); }
    bool IsApplyingValues() override { return m_device.IsApplyingValues(); }
    void SetPresetModified() override { m_device.SetPresetModified(true); }

private:
    Device& m_device;
    const SLimiterCoupling& m_coupling;
};
