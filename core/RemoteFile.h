#pragma once
#include <memory>
#include <vector>

#include "core/RemoteFileBasePage.h"
#include "core/RemoteUser.h"

// The remote control file that a matrix processor shows: users and pages of
// buttons.
class CRemoteFile
{
public:
    virtual ~CRemoteFile() = default;

    // Deletes every user and page.
    void Clear();

    int GetUserCount() const { return static_cast<int>(m_users.size()); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // Null past the end.
    CRemoteUser* GetUser(int index) const;
    CRemoteFileBasePage* GetPage(int index) const;

    void AppendUser(std::unique_ptr<CRemoteUser> user) { m_users.push_back(std::move(user)); }
    void AppendPage(std::unique_ptr<CRemoteFileBasePage> page) { m_pages.push_back(std::move(page)); }

private:
    std::vector<std::unique_ptr<CRemoteUser>> m_users;
    std::vector<std::unique_ptr<CRemoteFileBasePage>> m_pages;
};
