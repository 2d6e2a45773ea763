#pragma once
// How a change of one channel reaches the channels linked with it inside a
// device: the addressed channel's object builds the one message, every
// linked channel takes a silent copy that only repaints its controls, and a
// limiter in automatic mode follows its output's high-pass filter. A device
// answers through CLinkedChannelHost.
#include <cstdint>
#include <memory>

#include "core/codec/Message.h"
#include "core/codec/ParameterValue.h"

class CDevice;
class CProcObj;

// The numbers of the limiter coupling: the output high-pass filter's band
// and parameters, and the limiter's.
struct SLimiterCoupling {
    int32_t highPassBand;
    int32_t frequencyParameter;
    int32_t bypassParameter;
    int32_t modeParameter;
    int32_t automaticMode;
    int32_t attackFrequencyParameter;
};

class CLinkedChannelHost
{
public:
    virtual ~CLinkedChannelHost() = default;

    virtual int32_t GetDeviceId() = 0;
    virtual int GetChannelCount() = 0;
    // The processing object the address names; null when its channel, band
    // or sub names nothing.
    virtual CProcObj* FindChannelObject(const CParameterAddress& address) = 0;
    virtual bool IsChannelLinked(int a, int b) = 0;
    // Whether the access lock refuses a user change of the address.
    virtual bool IsChangeRefused(const CParameterAddress& address) = 0;
    // False where the change stays on the addressed channel (a gain's mute
    // and polarity, say).
    virtual bool ReachesLinkedChannels(const CParameterAddress& address) = 0;
    virtual const SLimiterCoupling& GetLimiterCoupling() = 0;
    // A value as the controls read it.
    virtual CParameterValue GetChannelValue(const CParameterAddress& address) = 0;
    // After an applied user change of a gain.
    virtual void OnUserGainChange() = 0;
    // The address's controls repaint.
    virtual void NotifyChanged(const CParameterValue& value) = 0;
    // Through the core's road, not passed on to linked devices.
    virtual void SetThroughCore(const CParameterValue& value, bool fromUser) = 0;
    virtual bool IsOnline() = 0;
    // While values the device reported are applied nothing marks the
    // preset modified.
    virtual bool IsApplyingValues() = 0;
    virtual void SetPresetModified() = 0;
    // Under the device mutex.
    virtual void QueueChange(std::unique_ptr<CMessage> message) = 0;
};

// The answers every device gives alike: through its core and its queue.
class CCoreLinkedChannelHost : public CLinkedChannelHost
{
public:
    explicit CCoreLinkedChannelHost(CDevice& device) : m_device(device) {}

    int32_t GetDeviceId() override;
    void NotifyChanged(const CParameterValue& value) override;
    // Not passed on from inside this device's lock.
    void SetThroughCore(const CParameterValue& value, bool fromUser) override;
    bool IsOnline() override;
    void QueueChange(std::unique_ptr<CMessage> message) override;

private:
    CDevice& m_device;
};

// A change of a channel address whose object reaches linked channels; an
// address that names no object does nothing. A refused change leaves the
// addressed channel as it was and builds nothing; refused linked channels
// only repaint.
void ApplyToLinkedChannels(CLinkedChannelHost& host, const CParameterValue& value, bool fromUser, bool keepQueued);

// The limiter of output follows its high-pass filter: after a high-pass
// change, only while the limiter is automatic, on that output; after the
// limiter became automatic, on every output linked with it. A bypassed
// high-pass gives the attack frequency 0.
void ApplyLimiterCoupling(CLinkedChannelHost& host, int output, const CParameterValue& changed, bool fromUser);

// The end of every applied channel change: the preset is marked modified
// (not by meters nor a mute), and the message goes to the queue only for a
// user change while online, kept from being replaced with keepQueued.
void FinishChannelChange(CLinkedChannelHost& host, const CParameterAddress& address,
                         std::unique_ptr<CMessage> message, bool fromUser, bool keepQueued);
