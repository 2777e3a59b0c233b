#include "textfile.h"

#include <QFile>
#include <QSaveFile>

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

TextFileLines ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    return {SplitLines(QString::fromUtf8(bytes)), {}};
}

TextFileLines ReadRecordLines(const QString &path)
{
    TextFileLines result = ReadTextLines(path);
    result.lines.removeIf(
        [](const QString &line) { return line.isEmpty() || line == QLatin1String(" "); });
    return result;
}

namespace {
FileWriteError errorOf(const QSaveFile &file)
{
    const int number =
        file.error() == QFileDevice::NoError ? QFileDevice::UnspecifiedError : file.error();
    return {number, file.errorString()};
}
} // namespace

FileWriteError WriteWholeFile(const QString &path, const QString &text,
                              QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return errorOf(file);
    if (permissions && !file.setPermissions(permissions))
        return errorOf(file);
    if (file.write(text.toUtf8()) < 0 || !file.commit())
        return errorOf(file);
    return {};
}

FileWriteError WriteRecordFile(const QString &path, const QStringList &records,
                               QFileDevice::Permissions permissions)
{
    QString text;
    for (const QString &record : records)
        text += record + CrLf + CrLf;
    return WriteWholeFile(path, text, permissions);
}
