#include "linkifybench.h"

#include <QStringList>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype OneMiB = 1024 * 1024;

// Deterministic forum prose: sentences of common words with commas, full stops and paragraphs
// separated by blank lines, without any "@" or web address.
QString prose(qsizetype length)
{
    static const QStringList words{
        u"the"_s,    u"thread"_s,  u"reply"_s,  u"I"_s,       u"think"_s,  u"you"_s,
        u"should"_s, u"check"_s,   u"forum"_s,  u"posting"_s, u"about"_s,  u"this"_s,
        u"board"_s,  u"message"_s, u"really"_s, u"agree"_s,   u"with"_s,   u"point"_s,
        u"and"_s,    u"but"_s,     u"maybe"_s,  u"later"_s,   u"topic"_s,  u"moderator"_s,
        u"quote"_s,  u"answer"_s,  u"here"_s,   u"again"_s,   u"thanks"_s, u"everyone"_s};
    QString text;
    text.reserve(length + 32);
    quint32 state = 12345;
    const auto nextRandom = [&state](quint32 bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    int wordInSentence = 0;
    while (text.size() < length) {
        QString word = words.at(nextRandom(words.size()));
        if (wordInSentence == 0)
            word[0] = word[0].toUpper();
        text += word;
        ++wordInSentence;
        if (wordInSentence > 6 && nextRandom(8) == 0) {
            text += nextRandom(12) == 0 ? u".\r\n\r\n"_s : u". "_s;
            wordInSentence = 0;
        } else {
            text += nextRandom(10) == 0 ? u", "_s : u" "_s;
        }
    }
    text.truncate(length);
    return text;
}

// The address written in the message at a given place, with the punctuation around it. The hosts
// end in real top-level domains, so a link finder that checks them links every address too.
QString address(int index)
{
    switch (index % 9) {
    case 0:
        return u"see https://forum.example.com/thread/%1 now"_s.arg(index);
    case 1:
        return u"write to user%1@mail.example.net, please"_s.arg(index);
    case 2:
        return u"at http://www.example.org/page?id=%1&sort=new."_s.arg(index);
    case 3:
        return u"ask name.%1@host.example.com."_s.arg(index);
    case 4:
        return u"HTTPS://UPPER.EXAMPLE.COM/%1! wow"_s.arg(index);
    case 5:
        return u"mail me%1@a.example.org\r\nor"_s.arg(index);
    case 6:
        return u"read (http://wiki.example.org/A_(%1)) first"_s.arg(index);
    case 7:
        return u"or (www.example.com/faq/%1), as usual"_s.arg(index);
    default:
        return u"log in at http://u%1@h.example.net/ first"_s.arg(index);
    }
}

// Prose of exactly `length` characters with `count` addresses spread evenly through it.
QString proseWithAddresses(qsizetype length, int count)
{
    QStringList pieces;
    qsizetype addressChars = 0;
    for (int i = 0; i < count; ++i) {
        pieces.append(u" "_s + address(i) + u" "_s);
        addressChars += pieces.last().size();
    }
    const QString filler = prose(length);
    const qsizetype gap = (length - addressChars) / (count + 1);
    QString text;
    text.reserve(length);
    for (int i = 0; i < count; ++i) {
        text += QStringView(filler).sliced(qsizetype(i) * gap % (filler.size() - gap), gap);
        text += pieces.at(i);
    }
    text += QStringView(filler).first(length - text.size());
    return text;
}

} // namespace

QList<LinkifyBenchInput> linkifyBenchInputs()
{
    return {
        {u"prose-64k-8-addresses"_s, u"(a) 64 KiB forum prose, 8 addresses"_s,
         proseWithAddresses(64 * 1024, 8)},
        {u"prose-1m-no-address"_s, u"(b) 1 MiB prose, no address"_s, prose(OneMiB)},
        {u"prose-1m-10000-addresses"_s, u"(c) 1 MiB, 10,000 addresses"_s,
         proseWithAddresses(OneMiB, 10000)},
    };
}

Timing measure(const std::function<QString()> &convert, int repetitions, QString &result)
{
    QList<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        QString converted = convert();
        const auto end = std::chrono::steady_clock::now();
        seconds.append(std::chrono::duration<double>(end - begin).count());
        // The previous result is freed outside the timed part.
        result = std::move(converted);
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds.first(), seconds.at(seconds.size() / 2)};
}
