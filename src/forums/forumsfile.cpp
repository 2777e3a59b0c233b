#include "forumsfile.h"

#include <QFile>

Result<ForumRows> ReadForumsFile(const QString &path)
{
    const Result<TextFileLines> file = ReadRecordLines(path);
    if (!file.ok())
        return file.failure();
    ForumRows rows;
    rows.encoding = file->encoding;
    for (const QString &line : file->lines) {
        // At most three fields: the password takes the rest of the line, "|" included.
        const qsizetype urlEnd = line.indexOf(QLatin1Char('|'));
        rows.urls.append(line.left(urlEnd));
        const QString login = urlEnd < 0 ? QString() : line.mid(urlEnd + 1);
        // A record without a full login still gets one, so every later forum keeps its own.
        rows.logins.append(login.contains(QLatin1Char('|')) ? login : login + QLatin1Char('|'));
    }
    return rows;
}

Result<TextEncoding> WriteForumsFile(const QString &path, const QStringList &urls,
                                     const QStringList &logins, TextEncoding encoding)
{
    QStringList records;
    for (qsizetype i = 0; i < urls.size(); ++i)
        records.append(urls.at(i) + QLatin1Char('|') + logins.value(i));
    return WriteRecordFile(path, records, encoding, OwnerOnly);
}

namespace {
QString without(QString text, const QString &characters)
{
    text.removeIf([&characters](QChar c) { return characters.contains(c); });
    return text;
}
} // namespace

QString CleanUserName(const QString &text)
{
    return without(text, QStringLiteral("\r\n|"));
}

QString CleanPassword(const QString &text)
{
    return without(text, QStringLiteral("\r\n"));
}

QString LoginRecord(const QString &userName, const QString &password)
{
    return userName + QLatin1Char('|') + password;
}

QString LoginUserName(const QString &login)
{
    return login.section(QLatin1Char('|'), 0, 0);
}

QString LoginPassword(const QString &login)
{
    return login.section(QLatin1Char('|'), 1);
}
