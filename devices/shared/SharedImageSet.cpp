#include "devices/shared/SharedImageSet.h"

#include <utility>

#include "core/codec/ImageResource.h"

CSharedImageSet::CSharedImageSet(std::vector<int> resourceIds) : m_ids(std::move(resourceIds)) {}

CSharedImageSet::~CSharedImageSet() = default;

void CSharedImageSet::Acquire()
{
    if (m_holders++ > 0)
        return;
    for (int id : m_ids)
        m_images[id] = std::make_unique<CImageResource>(id);
    ++m_loads;
}

void CSharedImageSet::Release()
{
    if (m_holders == 0)
        return;
    if (--m_holders == 0)
        m_images.clear();
}

const CImageResource* CSharedImageSet::Get(int resourceId) const
{
    auto found = m_images.find(resourceId);
    return found == m_images.end() ? nullptr : found->second.get();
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
