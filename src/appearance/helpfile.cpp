#include "helpfile.h"

#include "common/fileexists.h"

#include <QDir>

QStringList HelpFileFolders(const AppFolder &folder, const QString &executableFolder)
{
    QStringList folders{folder.path(), QDir::cleanPath(executableFolder),
                        InstalledDataFolder(executableFolder)};
    folders.removeDuplicates();
    return folders;
}

QString FindHelpFile(const AppFolder &folder, const QString &executableFolder)
{
    for (const QString &candidate : HelpFileFolders(folder, executableFolder)) {
        const QString path = QDir(candidate).filePath(HelpFileName);
        if (FileExists(path))
            return path;
    }
    return {};
}
