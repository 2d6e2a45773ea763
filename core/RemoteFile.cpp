/*
 * Empties a remote control file and looks up its users and pages by index.
 */
#include "core/RemoteFile.h"

namespace {

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    // The list keeps ownership, so the pointer must not be used after Clear.
    return list[static_cast<size_t>(index)].get();
}

} // namespace

void CRemoteFile::Clear()
{
    m_users.clear();
    m_pages.clear();
}

CRemoteUser* CRemoteFile::GetUser(int index) const
{
    return At(m_users, index);
}

CRemoteFileBasePage* CRemoteFile::GetPage(int index) const
{
    return At(m_pages, index);
}
