#pragma once
// The pictures every panel of one look draws with: loaded when the first
// panel takes them and freed when the last one lets go.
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

    // Null when none is loaded under the number.
    const CImageResource* Get(int resourceId) const;
    // Its size in pixels; 0 when none is loaded.
    int Width(int resourceId) const;
    int Height(int resourceId) const;

    bool IsLoaded() const { return m_holders > 0; }
    // How often the set was loaded; for tests.
    int GetLoads() const { return m_loads; }

private:
    std::vector<int> m_ids;
    int m_holders = 0;
    int m_loads = 0;
    std::map<int, std::unique_ptr<CImageResource>> m_images;
};
