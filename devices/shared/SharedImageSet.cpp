/*
 * Shares one lazily built copy of each listed image among counted holders. Acquire only counts,
 * Get builds an image on first request, and the last Release destroys them all, so pointers from
 * Get must not be used after it.
 */
#include "devices/shared/SharedImageSet.h"

#include <algorithm>
#include <utility>

#include "core/codec/ImageResource.h"

CSharedImageSet::CSharedImageSet(std::vector<int> resourceIds) : m_ids(std::move(resourceIds)) {}

CSharedImageSet::~CSharedImageSet() = default;

void CSharedImageSet::Acquire()
{
    if (m_holders++ > 0)
        return;
    // Counts the moves from no holder to one, not the images built.
    ++m_loads;
}

void CSharedImageSet::Release()
{
    // A surplus Release is ignored, so the count cannot drop below 0.
    if (m_holders == 0)
        return;
    if (--m_holders == 0)
        m_images.clear();
}

const CImageResource* CSharedImageSet::Get(int resourceId) const
{
    if (m_holders == 0 || std::find(m_ids.begin(), m_ids.end(), resourceId) == m_ids.end())
        return nullptr;
    std::unique_ptr<CImageResource>& image = m_images[resourceId];
    if (!image)
        image = std::make_unique<CImageResource>(resourceId);
    return image.get();
}

int CSharedImageSet::Width(int resourceId) const
{
    const CImageResource* image = Get(resourceId);
    return image ? image->GetWidth() : 0;
}

int CSharedImageSet::Height(int resourceId) const
{
    const CImageResource* image = Get(resourceId);
    return image ? image->GetHeight() : 0;
}
