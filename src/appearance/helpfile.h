#pragma once

#include "common/appfolder.h"

#include <QString>
#include <QStringList>

// The help file's fixed name.
inline const QString HelpFileName = QStringLiteral("Help.rtf");

// The folders the help file is looked for in, in this order: the data folder (a user's own
// file wins), the executable's folder (where a build puts it, also when the data lives
// elsewhere), and the installed data folder "<prefix>/share/kelvadin/" of an executable in
// "<prefix>/bin".
QStringList HelpFileFolders(const AppFolder &folder, const QString &executableFolder);

// The first help file of those folders; empty when none holds one.
QString FindHelpFile(const AppFolder &folder, const QString &executableFolder);
