/*
 * Holds a saved clip as a shared, immutable Impl: copies point to the same one, and a null
 * argument becomes a default Impl, so GetImpl can always dereference.
 */
#include "platform/ClipRegion.h"

#include "platform/QtDrawing.h"

CClipRegion::CClipRegion() : m_impl(std::make_shared<const Impl>()) {}

CClipRegion::CClipRegion(std::shared_ptr<const Impl> impl)
    : m_impl(impl ? std::move(impl) : std::make_shared<const Impl>())
{
}

CClipRegion::CClipRegion(const CClipRegion& other) = default;
CClipRegion& CClipRegion::operator=(const CClipRegion& other) = default;
CClipRegion::~CClipRegion() = default;

bool CClipRegion::IsInfinite() const
{
    return m_impl->kind == Impl::Kind::Infinite;
}
