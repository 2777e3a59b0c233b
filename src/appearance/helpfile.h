#pragma once

#include "common/appfolder.h"

#include <QString>

// The help file's fixed name.
inline const QString HelpFileName = QStringLiteral("Help.rtf");

// Where the help file is read from: the data folder when it holds one (a user's own file
// wins), otherwise the installed data folder "<prefix>/share/kelvadin/" found from the
// executable's folder "<prefix>/bin". Empty when neither holds the file.
QString FindHelpFile(const AppFolder &folder, const QString &executableFolder);

