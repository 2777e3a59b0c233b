#pragma once

#include <QString>

// The part of the last inserted text that the auto-watch check looks for on a page: the text
// up to, not including, the first line break or "<" that is not its first character.
QString AutoWatchSearchKey(const QString &lastInsertedText);

// Whether the page text (the body's outer markup, CR LF, its inner markup) holds the key,
// ignoring letter case. An empty key is always found.
bool PageShowsKey(const QString &pageText, const QString &key);
