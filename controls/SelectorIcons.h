#pragma once
// The type selectors' icons, shared by every selector of one kind while any
// lives. Each is decoded when first drawn: a panel builds dozens of
// selectors in views that are not shown, and most of their icons are never
// drawn at all.
#include <map>
#include <memory>

class CImageResource;

class CSelectorIcons
{
public:
    CSelectorIcons() = default;
    CSelectorIcons(const CSelectorIcons&) = delete;
    CSelectorIcons& operator=(const CSelectorIcons&) = delete;
    ~CSelectorIcons();

    // Each Acquire is matched by one Release; the last lets the icons go.
    void Acquire() { ++m_holders; }
    void Release();

    // Null while none holds the set; a picture that cannot be read is an
    // empty one.
    const CImageResource* Get(int resourceId);
    // How many are decoded now; for tests.
    int GetDecoded() const { return static_cast<int>(m_images.size()); }

private:
    int m_holders = 0;
    std::map<int, std::unique_ptr<CImageResource>> m_images;
};
