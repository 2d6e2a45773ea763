/*
 * Caches decoded pictures by resource id; pointers from Get die with the last holder's Release.
 */
#include "controls/SelectorIcons.h"

#include "core/codec/ImageResource.h"

CSelectorIcons::~CSelectorIcons() = default;

void CSelectorIcons::Release()
{
    // A surplus Release is ignored, which keeps the count from going negative.
    if (m_holders > 0 && --m_holders == 0)
        m_images.clear();
}

const CImageResource* CSelectorIcons::Get(int resourceId)
{
    if (m_holders == 0)
        return nullptr;
    std::unique_ptr<CImageResource>& image = m_images[resourceId];
    if (!image)
        image = std::make_unique<CImageResource>(resourceId);
    return image.get();
}
