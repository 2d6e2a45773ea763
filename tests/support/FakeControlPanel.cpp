/*
 * Answers each change with the rectangles bound to its address, matched on all six address fields,
 * and appends them to the caller's list without clearing it.
 */
#include "tests/support/FakeControlPanel.h"

namespace {

void AppendBound(const std::multimap<AddressKey, CRectangle>& controls, const CParameterAddress& address,
                 std::vector<CRectangle>& rects)
{
    const auto range = controls.equal_range(KeyOf(address));
    for (auto it = range.first; it != range.second; ++it)
        rects.push_back(it->second);
}

} // namespace

void CFakeControlPanel::Bind(const CParameterAddress& address, const CRectangle& rect, bool meter)
{
    m_controls.emplace(KeyOf(address), rect);
    // A meter control goes into both maps, so it answers ordinary changes as well as device
    // reports.
    if (meter)
        m_meters.emplace(KeyOf(address), rect);
}

void CFakeControlPanel::OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    changed.push_back(value);
    AppendBound(m_controls, value.address, rects);
}

void CFakeControlPanel::OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    meterChanged.push_back(value);
    AppendBound(m_meters, value.address, rects);
}
