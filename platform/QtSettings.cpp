/*
 * Opens the user's settings, first copying those under the former organisation name when the
 * current file does not exist.
 */
#include "platform/QtSettings.h"

#include <QFileInfo>

#include "platform/ProgramNames.h"

namespace platform {
namespace {

// Where earlier builds kept the settings.
constexpr const char* kFormerOrganisationName = "Vell Audio";

QSettings Named(const char* organisation)
{
    return QSettings(QString::fromLatin1(organisation), QString::fromLatin1(kApplicationName));
}

void TakeFormerSettings()
{
    QSettings settings = Named(kOrganisationName);
    if (QFileInfo::exists(settings.fileName()))
        return;
    QSettings former = Named(kFormerOrganisationName);
    // Without this, allKeys would also list organisation-wide and system-wide settings, and they
    // would be copied as the user's own.
    former.setFallbacksEnabled(false);
    if (!QFileInfo::exists(former.fileName()))
        return;
    for (const QString& key : former.allKeys())
        settings.setValue(key, former.value(key));
    settings.sync();
}

} // namespace

QSettings UserSettings()
{
    TakeFormerSettings();
    return Named(kOrganisationName);
}

} // namespace platform
