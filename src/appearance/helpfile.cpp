#include "helpfile.h"

#include "common/fileexists.h"

#include <QDir>

QString FindHelpFile(const AppFolder &folder, const QString &executableFolder)
{
    const QString own = folder.filePath(HelpFileName);
    if (FileExists(own))
        return own;
    const QString installed = QDir(InstalledDataFolder(executableFolder)).filePath(HelpFileName);
    if (FileExists(installed))
        return installed;
    return {};
}
