/*
 * Keeps recent paths in memory and mirrors them to numbered settings entries; Add writes the list
 * back at once.
 */
#include "shell/RecentFileList.h"

#include <algorithm>

#include "platform/QtSettings.h"

namespace {

const QString kGroup = QStringLiteral("Recent File List");

} // namespace

void CRecentFileList::Load()
{
    m_paths.clear();
    QSettings profile = platform::UserSettings();
    profile.beginGroup(kGroup);
    for (std::size_t i = 1; i <= kSize; ++i) {
        const QString path = profile.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps close up: File1 and File3 alone give two entries.
        if (!path.isEmpty())
            m_paths.push_back(path.toStdWString());
    }
}

void CRecentFileList::Add(const CString& path)
{
    if (path.empty())
        return;
    // Erased first, so that Add leaves the path in the list once: adding C to A B C D gives C A B
    // D, and adding E then gives E C A B.
    m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
    m_paths.insert(m_paths.begin(), path);
    if (m_paths.size() > kSize)
        m_paths.resize(kSize);
    Save();
}

void CRecentFileList::Save() const
{
    QSettings profile = platform::UserSettings();
    profile.remove(kGroup);
    profile.beginGroup(kGroup);
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        profile.setValue(QStringLiteral("File%1").arg(i + 1), QString::fromStdWString(m_paths[i]));
}
