#include "fileexists.h"

#include <QDir>
#include <QFileInfo>

bool FileExists(const QString &path)
{
    const QString name = BaseName(path);
    // Hidden entries (a leading dot here) are not found, nor are directories.
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && QFileInfo(path).isFile();
}

QString BaseName(const QString &path)
{
    const QString native = QDir::fromNativeSeparators(path);
    return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}
