#pragma once

#include "common/textfile.h"

// posts2.txt: per forum one line "URL|UserName|Password" followed by an empty line.
// The two lists are paired by row: urls[i] belongs to logins[i] ("UserName|Password").
struct ForumRows
{
    QStringList urls;
    QStringList logins;
    QString error; // the system's reason when the file could not be read
    TextEncoding encoding = TextEncoding::Utf8;
};

// The file holds passwords in clear: it is readable by its owner only.
inline constexpr QFileDevice::Permissions ForumsFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

ForumRows ReadForumsFile(const QString &path);
FileWriteResult WriteForumsFile(const QString &path, const QStringList &urls,
                                const QStringList &logins, TextEncoding encoding);
