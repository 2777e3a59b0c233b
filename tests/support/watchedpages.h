#pragma once

#include "support/scriptedhttpserver.h"

#include <QByteArray>
#include <QStringList>

// A watched page whose body is this many bytes.
inline ScriptedHttpServer::Script PageOfSize(int bodyBytes)
{
    return ScriptedHttpServer::Script{{ScriptedHttpServer::response(
        {"Content-Length: " + QByteArray::number(bodyBytes)}, QByteArray(bodyBytes, 'p'))}};
}

// The bytes of a list data file (posts.txt, sizes.txt) holding these rows.
inline QByteArray ListFileBytes(const QStringList &rows)
{
    QByteArray bytes;
    for (const QString &row : rows)
        bytes += row.toUtf8() + "\r\n\r\n";
    return bytes;
}
