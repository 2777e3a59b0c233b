#include "spellingwords.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
// Everything that is not prose: addresses, tags. Each alternative takes the whole of its match.
const QRegularExpression &notProse()
{
    static const QRegularExpression expression(
        QStringLiteral(
            // BBCode tags, with an optional value: [b], [/b], [*], [url=http://...].
            R"re(\[/?[A-Za-z*]+(?:=[^\[\]\r\n]*)?\])re"
            // HTML tags and comments.
            R"re(|<[A-Za-z/!][^<>]*>)re"
            // Web addresses with a scheme or starting with www.
            R"re(|\b(?:[A-Za-z][A-Za-z0-9+.\-]*://|www\.)[^\s\[\]<>"]*)re"
            // E-mail addresses, with or without mailto:.
            R"re(|(?:mailto:)?[^\s\[\]<>()"',;:@]+@[^\s\[\]<>()"',;:@]+)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

// A run of letters, marks, digits and underscores, with single apostrophes inside.
const QRegularExpression &word()
{
    static const QRegularExpression expression(QStringLiteral(R"re(\w+(?:['’]\w+)*)re"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

bool isChecked(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() || c == u'_'; });
}
} // namespace

QList<WordSpan> WordsToCheck(QStringView line)
{
    QList<WordSpan> words;
    const auto addWords = [&words, line](qsizetype from, qsizetype to) {
        const QStringView part = line.mid(from, to - from);
        for (const QRegularExpressionMatch &match : word().globalMatch(part)) {
            if (isChecked(match.capturedView()))
                words.append({from + match.capturedStart(), match.capturedLength()});
        }
    };
    qsizetype prose = 0;
    for (const QRegularExpressionMatch &skipped : notProse().globalMatch(line)) {
        addWords(prose, skipped.capturedStart());
        prose = skipped.capturedEnd();
    }
    addWords(prose, line.size());
    return words;
}

std::optional<WordSpan> WordToCheckAt(QStringView line, qsizetype position)
{
    for (const WordSpan &span : WordsToCheck(line)) {
        if (position >= span.start && position <= span.start + span.length)
            return span;
    }
    return std::nullopt;
}
