#include "forumsfile.h"

ForumRows ReadForumsFile(const QString &path)
{
    const TextFileLines file = ReadRecordLines(path);
    ForumRows rows;
    rows.error = file.error;
    rows.encoding = file.encoding;
    for (const QString &line : file.lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        rows.urls.append(fields.at(0));
        // A record without a full login still gets one, so every later forum keeps its own.
        const QString user = fields.value(1);
        const QString password = fields.value(2);
        rows.logins.append(user + QLatin1Char('|') + password);
    }
    return rows;
}

FileWriteResult WriteForumsFile(const QString &path, const QStringList &urls,
                                const QStringList &logins, TextEncoding encoding)
{
    QStringList records;
    for (qsizetype i = 0; i < urls.size(); ++i)
        records.append(urls.at(i) + QLatin1Char('|') + logins.value(i));
    return WriteRecordFile(path, records, encoding, ForumsFilePermissions);
}
