#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AppFolder::AppFolder(const QString &path) : m_path(QDir::cleanPath(path)) {}

AppFolder AppFolder::ofExecutable()
{
    return AppFolder(QCoreApplication::applicationDirPath());
}

QString AppFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}

QString InstalledDataFolder(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/kelvadin"));
}

DataLocation ChooseDataLocation(const QString &executableFolder, const QString &chosenFolder,
                                const QString &userDataFolder)
{
    if (!chosenFolder.isEmpty()) {
        const QString folder = QDir(chosenFolder).absolutePath();
        return {AppFolder(folder), QDir(folder).filePath(DataFile::Settings)};
    }
    const bool installed = QDir(executableFolder).dirName() == QLatin1String("bin") &&
                           QFileInfo(InstalledDataFolder(executableFolder)).isDir();
    return {AppFolder(installed ? userDataFolder : executableFolder), QString()};
}
