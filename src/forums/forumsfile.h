#pragma once

#include "common/textfile.h"

// posts2.txt: per forum one line "URL|UserName|Password" followed by an empty line. It holds
// passwords in clear, so it is readable by its owner only.
// The two lists are paired by row: urls[i] belongs to logins[i] ("UserName|Password").
struct ForumRows
{
    QStringList urls;
    QStringList logins;
    TextEncoding encoding = TextEncoding::Utf8;
};

Result<ForumRows> ReadForumsFile(const QString &path);
// Gives the encoding the file was written in.
Result<TextEncoding> WriteForumsFile(const QString &path, const QStringList &urls,
                                     const QStringList &logins, TextEncoding encoding);

// What the login fields may hold so a record stays one line of three fields: no line break in
// either, and no "|" in the user name (the password takes the rest of the line).
QString CleanUserName(const QString &text);
QString CleanPassword(const QString &text);

// A login record "UserName|Password", and its two fields; the password takes the rest of the
// line.
QString LoginRecord(const QString &userName, const QString &password);
QString LoginUserName(const QString &login);
QString LoginPassword(const QString &login);
