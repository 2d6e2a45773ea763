// The user's settings file and the one-time copy of the settings an earlier
// build kept under its former organisation name.
#include <fstream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/QtSettings.h"

namespace {

// Qt reads the user's settings folder once a process; this points it at a
// folder of the test's own and back again.
class CSettingsFolder
{
public:
    explicit CSettingsFolder(const QString& folder)
    {
        const QString probe = QSettings(QStringLiteral("o"), QStringLiteral("a")).fileName();
        m_before = probe.left(probe.size() - static_cast<int>(QStringLiteral("/o/a.conf").size()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~CSettingsFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_before); }

private:
    QString m_before;
};

TEST(QtSettings, TheFormerSettingsAreCopiedOnceAndKept)
{
    QTemporaryDir config;
    const CSettingsFolder folder(config.path());
    const QString former = config.path() + QStringLiteral("/Vell Audio/QuorvaleControl.conf");
    const QString current = config.path() + QStringLiteral("/Quorvale/QuorvaleControl.conf");
    ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/Vell Audio")));
    std::ofstream(former.toStdString()) << "[Recent%20File%20List]\nFile1=/home/u/Hall.qsy\n"
                                           "[Updates]\nAutomaticCheck=false\nAppcastUrl=https://example.test/feed\n";

    EXPECT_EQ(platform::UserSettings().fileName(), current);
    {
        const QSettings settings = platform::UserSettings();
        EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/home/u/Hall.qsy"));
        EXPECT_FALSE(settings.value(QStringLiteral("Updates/AutomaticCheck"), true).toBool());
        EXPECT_EQ(settings.value(QStringLiteral("Updates/AppcastUrl")).toString(), QStringLiteral("https://example.test/feed"));
    }
    EXPECT_TRUE(QFile::exists(current));
    EXPECT_TRUE(QFile::exists(former)); // left as it was

    // Once copied, what the program writes stays and the former file is not read again.
    platform::UserSettings().setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/home/u/Club.qsy"));
    std::ofstream(former.toStdString()) << "[Recent%20File%20List]\nFile1=/home/u/Old.qsy\nFile2=/home/u/Old2.qsy\n";
    const QSettings settings = platform::UserSettings();
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), QStringLiteral("/home/u/Club.qsy"));
    EXPECT_FALSE(settings.contains(QStringLiteral("Recent File List/File2")));
}

} // namespace
