// Channel values the device reports: decoded on the I/O thread, applied on
// the user-interface thread through the core as changes the device made.
#include <memory>

#include "core/system/Core.h"
#include "devices/proc4x8/ChannelFrames4x8.h"
#include "devices/proc4x8/Processor4x8Device.h"

bool CProcessor4x8Device::OnParameterMessage(const CMessage& frame)
{
    std::optional<SChannelFrame4x8> decoded =
        ChannelFrames4x8::Decode(GetId(), frame.GetTarget(), frame.GetIndex(), frame.GetCommand(),
                                 frame.GetPayload(), frame.GetPayloadLength(), GetFullScaleLevel());
    if (!decoded)
        return false;
    const bool dump = decoded->dump;
    auto shared = std::make_shared<const SChannelFrame4x8>(std::move(*decoded));
    PostHandOver([shared](CDevice& device) { static_cast<CProcessor4x8Device&>(device).ApplyChannelFrame(*shared); });
    return dump;
}

void CProcessor4x8Base::ApplyChannelFrame(const SChannelFrame4x8& frame)
{
    CCore* core = GetCore();
    if (!core)
        return;
    // Restored rather than cleared: a recall or the wizard may hold them.
    const bool wasApplying = m_applyingValues;
    const bool wasBusy = m_busy;
    if (frame.dump)
        m_applyingValues = true;
    for (std::size_t n = 0; n < frame.values.size(); ++n) {
        if (frame.dump && n == frame.matrixBegin && frame.matrixBegin < frame.matrixEnd)
            m_busy = true;
        if (frame.dump && n == frame.matrixEnd && frame.matrixBegin < frame.matrixEnd)
            m_busy = wasBusy;
        std::vector<CRectangle> rects;
        core->SetParameterValue(frame.values[n], rects, nullptr, false, false, true);
    }
    m_busy = wasBusy;
    m_applyingValues = wasApplying;
}
