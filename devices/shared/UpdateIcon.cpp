/*
 * Shares one icon image between holders by counting them: the first constructor loads it, the last
 * destructor frees it and leaves the getter returning null.
 */
#include "devices/shared/UpdateIcon.h"

#include "core/codec/ImageResource.h"

namespace {

constexpr int kUpdateIconId = 4093;

int g_holders = 0;
CImageResource* g_icon = nullptr;

} // namespace

CUpdateIconHolder::CUpdateIconHolder()
{
    if (g_holders++ == 0)
        g_icon = new CImageResource(kUpdateIconId);
}

CUpdateIconHolder::~CUpdateIconHolder()
{
    if (--g_holders == 0) {
        CImageResource::Delete(g_icon);
        g_icon = nullptr;
    }
}

const CImageResource* GetUpdateIcon()
{
    return g_icon;
}
