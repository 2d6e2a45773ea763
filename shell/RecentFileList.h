#pragma once
#include <vector>

#include "platform/CString.h"

// The recent files of the user's settings, newest first, at most four;
// kept in the user's settings as the files are added.
class CRecentFileList
{
public:
    static constexpr std::size_t kSize = 4;

    void Load();
    // Moves or puts the path at the top.
    void Add(const CString& path);
    // Empty past the end.
    CString Get(std::size_t index) const { return index < m_paths.size() ? m_paths[index] : CString(); }
    std::size_t Count() const { return m_paths.size(); }

private:
    void Save() const;
    std::vector<CString> m_paths;
};
