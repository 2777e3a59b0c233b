#pragma once

#include "common/textfile.h"

// posts.txt and sizes.txt: one value per record, each followed by an empty line.
// Lines that are empty or a single space are skipped when reading; nothing is trimmed.
TextFileLines ReadWatchedList(const QString &path);
QString WriteWatchedList(const QString &path, const QStringList &rows);
