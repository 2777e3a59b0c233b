#include "browserprofile.h"

#include "buildinfo.h"
#include "common/appfolder.h"

#include <QDir>
#include <QWebEngineProfile>

QWebEngineProfile *CreateBrowserProfile(const AppFolder &folder, QObject *parent)
{
    auto *profile = new QWebEngineProfile(QString::fromUtf8(BuildInfo::ProductName), parent);
    const QString storage = folder.filePath(QStringLiteral("browser-profile"));
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(QDir(storage).filePath(QStringLiteral("cache")));
    // Many forums keep a log-in in a session cookie, which would otherwise end with the
    // program.
    profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    return profile;
}
