#include "watchedlistfile.h"

TextFileLines ReadWatchedList(const QString &path)
{
    return ReadRecordLines(path);
}

QString WriteWatchedList(const QString &path, const QStringList &rows)
{
    QString text;
    for (const QString &row : rows)
        text += row + CrLf + CrLf;
    return WriteWholeFile(path, text);
}
