/*
 * Spreads one channel's change over its linked channels and then settles what follows from it.
 * ApplyToLinkedChannels resolves the object, applies the change and its copies in one loop, runs
 * the limiter coupling where the high-pass or the limiter mode is concerned, and hands the one
 * message to FinishChannelChange, which queues or frees it. The coupling sets its values through
 * the core instead of adding to that message. CCoreLinkedChannelHost supplies the host answers
 * that need only the device and its core; without a core it counts as offline and drops
 * notifications and core changes.
 */
#include "devices/shared/LinkedChannelStep.h"

#include <vector>

#include "core/codec/ParameterAddress.h"
#include "core/codec/ProcObj.h"
#include "core/system/Core.h"

namespace {

constexpr int32_t kGainParameter = 0;
constexpr int32_t kMuteParameter = 1;

bool IsMeter(int32_t object)
{
    // A range test, so the meter object numbers must stay consecutive, with no other object
    // between the first and the last.
    return object >= ObjectNumber::Meter && object <= ObjectNumber::ThirdMeter;
}

bool HasLimiter(CLinkedChannelHost& host, int channel)
{
    const SLimiterCoupling& n = host.GetLimiterCoupling();
    // Only whether an object is found counts; the parameter merely completes the address.
    return host.FindChannelObject({host.GetDeviceId(), channel, ObjectNumber::Limiter, n.modeParameter, 0, 0});
}

} // namespace

int32_t CCoreLinkedChannelHost::GetDeviceId()
{
    return m_device.GetId();
}

void CCoreLinkedChannelHost::NotifyChanged(const CParameterValue& value)
{
    if (CCore* core = m_device.GetCore())
        core->NotifyParameterChanged(value);
}

void CCoreLinkedChannelHost::SetThroughCore(const CParameterValue& value, bool fromUser)
{
    if (CCore* core = m_device.GetCore()) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, fromUser, false, false);
    }
}

bool CCoreLinkedChannelHost::IsOnline()
{
    return m_device.GetCore() && m_device.GetCore()->IsOnline();
}

void CCoreLinkedChannelHost::QueueChange(std::unique_ptr<CMessage> message)
{
    // The lock is held until the message is in the queue, so callers need not take it themselves.
    CDevice::CScopedLock lock(m_device);
    m_device.QueueMessage(std::move(message));
}

void ApplyToLinkedChannels(CLinkedChannelHost& host, const CParameterValue& value, bool fromUser, bool keepQueued)
{
    const CParameterAddress& address = value.address;
    CProcObj* addressed = host.FindChannelObject(address);
    if (!addressed)
        return;
    const SLimiterCoupling& n = host.GetLimiterCoupling();
    // The access lock binds user changes only; a change from elsewhere is never refused here.
    const bool refused = fromUser && host.IsChangeRefused(address);
    if (address.object == ObjectNumber::Limiter && address.parameter == n.modeParameter &&
        value.value == n.automaticMode && !refused)
        ApplyLimiterCoupling(host, address.channel, value, fromUser);

    const bool reaches = host.ReachesLinkedChannels(address);
    const int channels = host.GetChannelCount();
    std::unique_ptr<CMessage> message;
    for (int c = 0; c < channels; ++c) {
        // The host must report a channel as linked with itself, or the addressed channel would be
        // skipped and no message built.
        if (!host.IsChannelLinked(address.channel, c))
            continue;
        if (c == address.channel) {
            // On a refusal the message stays null, but the loop goes on to the linked channels.
            if (!refused)
                message = addressed->ApplyChange(value, true);
            continue;
        }
        if (!reaches)
            continue;
        CParameterValue copy = value;
        copy.address.channel = c;
        CProcObj* linked = host.FindChannelObject(copy.address);
        if (!linked)
            continue;
        // Each linked channel has its own refusal; a refused one keeps its value, yet its controls
        // are still notified below.
        if (!(fromUser && host.IsChangeRefused(copy.address)))
            linked->ApplyChange(copy, false);
        host.NotifyChanged(copy);
    }
    if (address.object == ObjectNumber::Gain && address.parameter == kGainParameter && fromUser && !refused)
        host.OnUserGainChange();
    // This runs after the loop, so the coupling reads frequencies that already include the change.
    // Each linked output is tested for its own limiter mode, and only the addressed one passes on
    // fromUser.
    if (address.object == ObjectNumber::Filter && address.index == n.highPassBand &&
        (address.parameter == n.frequencyParameter || address.parameter == n.bypassParameter) &&
        HasLimiter(host, address.channel)) {
        for (int c = 0; c < channels; ++c)
            if (host.IsChannelLinked(address.channel, c) && !(c == address.channel && refused))
                ApplyLimiterCoupling(host, c, value, c == address.channel && fromUser);
    }
    if (refused)
        return; // nothing changed
    FinishChannelChange(host, address, std::move(message), fromUser, keepQueued);
}

void ApplyLimiterCoupling(CLinkedChannelHost& host, int output, const CParameterValue& changed, bool fromUser)
{
    const SLimiterCoupling& n = host.GetLimiterCoupling();
    const int32_t id = host.GetDeviceId();
    const CParameterAddress frequencyAddress(id, output, ObjectNumber::Filter, n.frequencyParameter, n.highPassBand, 0);
    const CParameterAddress bypassAddress(id, output, ObjectNumber::Filter, n.bypassParameter, n.highPassBand, 0);
    const bool limiterChange = changed.address.object == ObjectNumber::Limiter;
    CParameterValue frequency;
    bool bypassed = false;
    std::vector<int> targets;
    if (limiterChange) {
        // Automatic mode taken now: every linked output follows this high-pass.
        frequency = host.GetChannelValue(frequencyAddress);
        bypassed = host.GetChannelValue(bypassAddress).value == 1;
        for (int m = 0; m < host.GetChannelCount(); ++m)
            if (host.IsChannelLinked(output, m))
                targets.push_back(m);
    } else {
        if (host.GetChannelValue({id, output, ObjectNumber::Limiter, n.modeParameter, 0, 0}).value != n.automaticMode)
            return;
        frequency = host.GetChannelValue(frequencyAddress);
        // A bypass change brings its new state with it; for a frequency change the state is read
        // from the channel.
        bypassed = changed.address.parameter == n.bypassParameter ? changed.value == 1
                                                                  : host.GetChannelValue(bypassAddress).value == 1;
        targets.push_back(output);
    }
    // A high-pass value of 80 gives the attack frequency 80, or 0 while bypassed; the value kind
    // stays that of the filter.
    const int32_t attack = bypassed ? 0 : frequency.value;
    for (int m : targets) {
        const CParameterValue value({id, m, ObjectNumber::Limiter, n.attackFrequencyParameter, 0, 0}, attack,
                                    frequency.kind);
        // Linked devices run their own coupling on the change passed on to them.
        host.SetThroughCore(value, limiterChange ? false : fromUser);
    }
}

void FinishChannelChange(CLinkedChannelHost& host, const CParameterAddress& address,
                         std::unique_ptr<CMessage> message, bool fromUser, bool keepQueued)
{
    const bool mute = address.object == ObjectNumber::Gain && address.parameter == kMuteParameter;
    // The modified mark does not depend on the message, so changes made offline or not by the user
    // set it too.
    if (!IsMeter(address.object) && !mute && !host.IsApplyingValues())
        host.SetPresetModified();
    if (!message || !fromUser || !host.IsOnline())
        return; // freed unsent
    if (keepQueued)
        message->SetKeepQueued(true);
    host.QueueChange(std::move(message));
}
