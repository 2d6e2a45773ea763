/*
 * Keeps one meter level that ApplyChange sets and GetValue returns, while block transfer is
 * reduced to a size of zero.
 */
#include "core/codec/MeterObj.h"

std::unique_ptr<CMessage> CMeterObj::ApplyChange(const CParameterValue& value, bool)
{
    // Handled first, so a block request leaves the level alone.
    if (value.address.parameter == kBlockRequestParameter)
        return MakeBlockRequest(value.address);
    if (value.address.parameter == 0)
        m_settings.level = value.level;
    return nullptr;
}

CParameterValue CMeterObj::GetValue(const CParameterAddress& address) const
{
    if (address.parameter == 0)
        return CParameterValue(address, m_settings.level);
    return CParameterValue();
}

uint32_t CMeterObj::LoadFromBlock(const uint8_t*)
{
    // The block is never read, so its pointer may be null.
    return kBlockSize;
}

uint32_t CMeterObj::SaveToBlock(uint8_t*) const
{
    return kBlockSize;
}

void CMeterObj::Reset()
{
    m_settings = SSettings();
}

bool CMeterObj::IsValid() const
{
    return true;
}
