#pragma once
// The pictures every panel of one look draws with: held from when the first
// panel takes them until the last one lets go. Each is decoded when first
// asked for, so that a panel waits only for the pictures it draws (a look
// lists every brand's logo; a panel shows one).
#include <map>
#include <memory>
#include <vector>

class CImageResource;

class CSharedImageSet
{
public:
    explicit CSharedImageSet(std::vector<int> resourceIds);
    CSharedImageSet(const CSharedImageSet&) = delete;
    CSharedImageSet& operator=(const CSharedImageSet&) = delete;
    ~CSharedImageSet();

    // Each Acquire is matched by one Release.
    void Acquire();
    void Release();

    // Null while the set is not held or when the number is not one of its
    // own; a picture that cannot be read is an empty one.
    const CImageResource* Get(int resourceId) const;
    // Its size in pixels; 0 when none is loaded.
    int Width(int resourceId) const;
    int Height(int resourceId) const;

    bool IsLoaded() const { return m_holders > 0; }
    // How often the set was loaded, and how many of its pictures were
    // decoded since; for tests.
    int GetLoads() const { return m_loads; }
    int GetDecoded() const { return static_cast<int>(m_images.size()); }

private:
    std::vector<int> m_ids;
    int m_holders = 0;
    int m_loads = 0;
    // Filled as pictures are asked for (on the user-interface thread, as
    // the panels that hold the set).
    mutable std::map<int, std::unique_ptr<CImageResource>> m_images;
};
