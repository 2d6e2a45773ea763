#pragma once
#include <memory>

// A saved clip of a graphics object, held in pixels, so that restoring it
// gives back the same area whatever transformation is set by then.
class CClipRegion
{
public:
    CClipRegion(); // no clip at all
    CClipRegion(const CClipRegion& other);
    CClipRegion& operator=(const CClipRegion& other);
    ~CClipRegion();

    bool IsInfinite() const;

    struct Impl;
    explicit CClipRegion(std::shared_ptr<const Impl> impl);
    const Impl& GetImpl() const { return *m_impl; }

private:
    std::shared_ptr<const Impl> m_impl;
};
