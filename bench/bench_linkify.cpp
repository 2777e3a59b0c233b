// Throughput of LinkifyText against the step-by-step conversion that rebuilds the whole text for
// every link, on forum prose with few, no and very many addresses.

#include "formatting/linkify.h"
#include "linkifyreference.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

const QString LinkOpen01 = u"<a href='"_s;
const QString LinkOpen02 = u"'>"_s;
const QString LinkClose01 = u"</a>"_s;
const QString MailCall01 = u"mailto:"_s;

constexpr qsizetype OneMiB = 1024 * 1024;

// Deterministic forum prose: sentences of common words with commas, full stops and paragraphs
// separated by blank lines, without any "@" or "http://".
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

// The address written in the message at a given place, with the punctuation around it.
QString address(int index)
{
    switch (index % 7) {
    case 0:
        return u"see http://forum.example/thread/%1 now"_s.arg(index);
    case 1:
        return u"write to user%1@mail.example, please"_s.arg(index);
    case 2:
        return u"at http://www.example.org/page?id=%1."_s.arg(index);
    case 3:
        return u"ask name.%1@host.example."_s.arg(index);
    case 4:
        return u"HTTP://UPPER.EXAMPLE/%1! wow"_s.arg(index);
    case 5:
        return u"mail me%1@a.example\r\nor"_s.arg(index);
    default:
        return u"log in at http://u%1@h.example/ first"_s.arg(index);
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

struct Timing
{
    double best;
    double median;
};

// Runs the conversion `repetitions` times and returns the best and median time in seconds.
Timing measure(const std::function<QString()> &convert, int repetitions, QString &result)
{
    QList<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        const auto begin = Clock::now();
        result = convert();
        seconds.append(std::chrono::duration<double>(Clock::now() - begin).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds.first(), seconds.at(seconds.size() / 2)};
}

void run(const char *name, const QString &text, int repetitions, int referenceRepetitions)
{
    QString fast;
    const Timing fastTiming = measure(
        [&text] { return LinkifyText(text, LinkOpen01, LinkOpen02, LinkClose01, MailCall01); },
        repetitions, fast);
    QString reference;
    const Timing referenceTiming = measure(
        [&text] { return LinkifyReference(text, LinkOpen01, LinkOpen02, LinkClose01, MailCall01); },
        referenceRepetitions, reference);

    const auto megabytesPerSecond = [&text](double seconds) {
        return double(text.size()) / 1e6 / seconds;
    };
    std::printf("%-38s %8lld | %7.1f %7.1f %8.2f | %7.2f %7.2f %9.1f | %7.1fx  %s\n", name,
                static_cast<long long>(text.size()), megabytesPerSecond(fastTiming.best),
                megabytesPerSecond(fastTiming.median), fastTiming.median * 1e3,
                megabytesPerSecond(referenceTiming.best),
                megabytesPerSecond(referenceTiming.median), referenceTiming.median * 1e3,
                referenceTiming.median / fastTiming.median,
                fast == reference ? "same" : "DIFFERENT");
}

} // namespace

int main()
{
    std::printf("LinkifyText with the html template. best, median: MB/s (millions of input "
                "characters per second); ms: median time of one conversion.\n");
    std::printf("%-38s %8s | %-24s | %-27s | %8s\n", "", "", "LinkifyText",
                "step-by-step reference", "");
    std::printf("%-38s %8s | %7s %7s %8s | %7s %7s %9s | %8s  %s\n", "text", "chars", "best",
                "median", "ms", "best", "median", "ms", "ratio", "output");
    run("(a) 64 KiB forum prose, 8 addresses", proseWithAddresses(64 * 1024, 8), 50, 5);
    run("(b) 1 MiB prose, no address", prose(OneMiB), 20, 5);
    run("(c) 1 MiB, 10,000 addresses", proseWithAddresses(OneMiB, 10000), 10, 1);
    return 0;
}
