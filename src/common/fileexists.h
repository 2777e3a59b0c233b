#pragma once

#include <QString>

// True when the path names an ordinary, visible file (not a directory). Any error gives false.
bool FileExists(const QString &path);

// The part of the path after its last separator; the whole path when it has none.
QString BaseName(const QString &path);
