#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// Where a word lies in a line of text.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// The words of a line that a dictionary is to check, in order. Left out: web addresses (with a
// scheme or starting with "www."), e-mail addresses, BBCode tags ("[b]", "[url=...]") and HTML
// tags ("<a href=...>") with everything inside them, and words holding a digit or an
// underscore. A word may hold apostrophes between its letters ("don't"); hyphens separate
// words.
QList<WordSpan> WordsToCheck(QStringView line);

// The word to check at position in the line, if the position lies in or just after one.
std::optional<WordSpan> WordToCheckAt(QStringView line, qsizetype position);
