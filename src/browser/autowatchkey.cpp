#include "autowatchkey.h"

#include <QRegularExpression>

namespace {

// A run of this many words tells one message from another; longer keys only add chances for a
// forum's rendering to differ.
constexpr qsizetype KeyWords = 12;

// Stands where a piece of the message was taken out: the words on either side of it are not
// next to each other on the page.
constexpr char16_t Gap = u'\uE000';

bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing ||
           QChar::category(c) == QChar::Mark_SpacingCombining;
}

// Calls wordEnded(word) for each run of letters, digits and combining marks, and gap() for
// each Gap character.
template <typename WordEnded, typename GapFound>
void scanWords(QStringView text, WordEnded wordEnded, GapFound gap)
{
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        if (isWordCharacter(c)) {
            word += text.mid(i, length);
        } else {
            if (!word.isEmpty()) {
                wordEnded(word);
                word.clear();
            }
            if (c == Gap)
                gap();
        }
        i += length - 1;
    }
    if (!word.isEmpty())
        wordEnded(word);
}

// Pieces of a message that a forum shows differently or not at all, in the order they are
// taken out: markup first (a tag may hold an address), then addresses (an address may hold an
// entity), then entities, smileys with a letter or digit in them and the numbers of numbered
// lists. Smileys made of punctuation alone hold no words, so they need not be taken out.
const QList<QRegularExpression> &renderedDifferently()
{
    static const QList<QRegularExpression> pieces = [] {
        const QStringList patterns = {
            QStringLiteral(R"(<[A-Za-z/!?][^<>]*>)"),
            QStringLiteral(R"(\[/?[A-Za-z*][^\[\]]*\])"),
            QStringLiteral(R"(\S*(?:://|www\.|@|mailto:)\S*)"),
            QStringLiteral(R"(&(?:#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);)"),
            QStringLiteral(R"((?<![\p{L}\p{N}]):[A-Za-z_][A-Za-z0-9_+-]*:(?![\p{L}\p{N}]))"),
            QStringLiteral(R"([:;=]['\-^]?[DPpOoSsXx03](?![\p{L}\p{N}]))"),
            QStringLiteral(R"((?<![\p{L}\p{N}])(?:8-?\)|[xX][DdPp]|<3)(?![\p{L}\p{N}]))"),
            QStringLiteral(R"((?m)^[ \t]*[0-9]+[.)](?=\s))"),
        };
        QList<QRegularExpression> compiled;
        for (const QString &pattern : patterns)
            compiled.append(
                QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption));
        return compiled;
    }();
    return pieces;
}

// The words as one text, each between single spaces, so that a run of words is found as a
// substring and never as the middle of a longer word.
QString spacedWords(const QStringList &words)
{
    return QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

} // namespace

AutoWatchKey AutoWatchKey::fromMessage(const QString &writtenMessage)
{
    QString text = writtenMessage;
    const QString gap = QLatin1Char(' ') + QChar(Gap) + QLatin1Char(' ');
    for (const QRegularExpression &piece : renderedDifferently())
        text.replace(piece, gap);

    QList<QStringList> runs(1);
    scanWords(
        text, [&runs](const QString &word) { runs.last().append(word.toCaseFolded()); },
        [&runs] {
            if (!runs.last().isEmpty())
                runs.append(QStringList());
        });

    AutoWatchKey key;
    key.m_everyPage = false;
    for (const QStringList &run : std::as_const(runs)) {
        if (run.size() > key.m_words.size())
            key.m_words = run;
    }
    if (key.m_words.size() > KeyWords)
        key.m_words.resize(KeyWords);
    return key;
}

bool AutoWatchKey::isShownIn(const QString &pageText) const
{
    if (m_everyPage)
        return true;
    if (m_words.isEmpty())
        return false;
    QString pageWords;
    pageWords.reserve(pageText.size() + 2);
    pageWords += QLatin1Char(' ');
    scanWords(
        pageText,
        [&pageWords](const QString &word) {
            pageWords += word.toCaseFolded();
            pageWords += QLatin1Char(' ');
        },
        [] {});
    return pageWords.contains(spacedWords(m_words));
}
