// The channel path both 4x8 generations run once the family's row table told
// whether the object reaches linked channels: the channel commands, the
// matrix and its routing-mode rule, and the whole-EQ bypass. User-interface
// thread; the core holds the device mutex around each call, and it is
// recursive, so the queueing here may take it again.
#include "devices/proc4x8/Processor4x8Base.h"

#include "core/codec/FilterObj.h"
#include "core/system/Core.h"
#include "devices/shared/LinkedChannelStep.h"

namespace {

constexpr int32_t kChannelCommands = -1;
constexpr int32_t kBypassParameter = 5;
constexpr uint8_t kBandBypassLocked = 0x10;

bool IsMeter(int32_t object)
{
    return object >= ObjectNumber::Meter && object <= ObjectNumber::ThirdMeter;
}

} // namespace

void CProcessor4x8Base::ApplyChannelValue(CLinkedChannelHost& host, const CParameterValue& value, bool fromUser,
                                          bool keepQueued, bool reachesLinked)
{
    const CParameterAddress& address = value.address;
    if (address.object == kChannelCommands) {
        if (!RunChannelCommand(value))
            return;
        FinishChannelChange(host, address, nullptr, fromUser, keepQueued);
        return;
    }
    CProcObj* addressed = host.FindChannelObject(address);
    if (!addressed)
        return; // a band, side or sub that names nothing
    if (reachesLinked) {
        ApplyToLinkedChannels(host, value, fromUser, keepQueued);
        return;
    }
    if (fromUser && host.IsChangeRefused(address))
        return;
    std::unique_ptr<CMessage> message;
    if (address.object == ObjectNumber::Matrix) {
        if (IsCrossoverRouting(CurrentHeader4x8().routingMode) && !m_busy) {
            // Free routing: the crossover no longer holds.
            EditableCurrentHeader4x8().routingMode = 1;
            SendChannelNames();
            PanelTail();
        }
        message = addressed->ApplyChange(value, true);
        if (address.parameter == 0 && fromUser)
            SendGainsToRemotePanels();
    } else {
        message = addressed->ApplyChange(value, true);
        if (!fromUser && IsMeter(address.object))
            RefreshPanelState();
    }
    FinishChannelChange(host, address, std::move(message), fromUser, keepQueued);
}

void CProcessor4x8Base::ToggleEqBypassAll(const CParameterValue& value)
{
    const int addressed = value.address.channel;
    if (addressed < 0 || addressed >= kChannels)
        return;
    const bool on = m_eqDefeat[addressed] == 0;
    CCore* core = GetCore();
    for (int c = 0; c < kChannels; ++c) {
        if (!IsChannelLinked(addressed, c))
            continue;
        m_eqDefeat[c] = on ? 1 : 0;
        const int bands = PeqBandCount(c < kInputs);
        auto& word = reinterpret_cast<uint32_t&>(m_eqDefeatWords[c]);
        for (int b = 0; b < bands; ++b) {
            CFilterObj* band = GetFilterObject(static_cast<unsigned>(c), static_cast<unsigned>(b));
            if (!band)
                continue;
            const uint8_t lock = band->GetSettings().lock;
            if ((lock & CProcObj::kLockAll) || (lock & kBandBypassLocked))
                continue;
            const uint32_t bit = 1u << b;
            int32_t bypass = 0;
            if (on) {
                if (band->GetSettings().bypass != 0)
                    continue;
                word |= bit;
                bypass = 1;
            } else {
                if ((word & bit) == 0)
                    continue;
                word &= ~bit;
            }
            const CParameterValue change({GetId(), c, ObjectNumber::Filter, kBypassParameter, b, 0}, bypass,
                                         ValueKind::OnOff);
            if (c != addressed) {
                band->ApplyChange(change, false);
                if (core)
                    core->NotifyParameterChanged(change);
                continue;
            }
            // One header for every band: kept apart so none replaces another.
            if (std::unique_ptr<CMessage> message = band->ApplyChange(change, true)) {
                message->SetKeepQueued(true);
                CScopedLock lock(*this);
                QueueMessage(std::move(message));
            }
            if (core)
                core->NotifyParameterChanged(change);
        }
    }
}
