#include "linkifyreference.h"

#include <QList>

#include <algorithm>

namespace {

qsizetype Len(const QString &text)
{
    return text.size();
}

// The slice from a 1-based position, clipped at the end of the text.
QString Mid(const QString &text, qsizetype start, qsizetype length = -1)
{
    return text.mid(start - 1, length);
}

QString Left(const QString &text, qsizetype length)
{
    return text.left(length);
}

// The 1-based position of the first match at or after `start`, 0 when there is none.
qsizetype InStr(qsizetype start, const QString &text, const QString &find,
                Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    return text.indexOf(find, start - 1, cs) + 1;
}

bool InEndSet(const QString &character)
{
    static const QStringList endSet{QStringLiteral(" "), QStringLiteral("\r"), QStringLiteral("\n"),
                                    QStringLiteral("?"), QStringLiteral(","),  QStringLiteral("!")};
    return endSet.contains(character);
}

bool InLeftBoundarySet(const QString &character)
{
    return character == u" " || character == u"\r" || character == u"\n";
}

QString WithoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// The first and last position of a link made by the web-address pass, in the current text.
struct WebLink
{
    qsizetype first;
    qsizetype last;
};

} // namespace

QString LinkifyReference(QString text, const QString &linkOpen01, const QString &linkOpen02,
                         const QString &linkClose01, const QString &mailCall01)
{
    QList<WebLink> webLinks;

    qsizetype pos = 1;
    qsizetype next = 1;
    while (next < Len(text)) {
        const qsizetype found = InStr(pos, text, QStringLiteral("http://"), Qt::CaseInsensitive);
        if (found == 0)
            break;
        pos = found;
        next = pos + 6;
        QString last;
        while (next <= Len(text) && !InEndSet(last)) {
            last = Mid(text, next, 1);
            next = next + 1;
        }
        if (last == u".")
            next = next - 1;
        const QString address = WithoutLineBreaks(Mid(text, pos, next - pos));
        const QString replacement = linkOpen01 + address + linkOpen02 + address + linkClose01;
        const QString rest = next <= Len(text) ? Mid(text, next) : QString();
        text = Left(text, pos - 1) + replacement + rest;
        webLinks.append({pos, pos + Len(replacement) - 1});
        pos = pos + Len(replacement);
        next = pos + 1;
    }

    pos = 1;
    next = 1;
    while (next < Len(text)) {
        const qsizetype at = InStr(pos, text, QStringLiteral("@"));
        if (at == 0)
            break;

        // An "@" inside a web link: go on after that link.
        const auto holder =
            std::find_if(webLinks.cbegin(), webLinks.cend(),
                         [at](const WebLink &l) { return l.first <= at && at <= l.last; });
        if (holder != webLinks.cend()) {
            pos = holder->last + 1;
            next = pos + 1;
            continue;
        }

        // The address stays between the end of the link before it and the start of the next web
        // link.
        qsizetype bound = pos;
        qsizetype limit = Len(text);
        for (const WebLink &link : std::as_const(webLinks)) {
            if (link.last < at)
                bound = std::max(bound, link.last + 1);
            else if (link.first > at)
                limit = std::min(limit, link.first - 1);
        }

        qsizetype start = at;
        while (!InLeftBoundarySet(Mid(text, start - 1, 1)) && start > bound)
            start = start - 1;

        next = at;
        QString last;
        while (next <= limit && !InEndSet(last)) {
            last = Mid(text, next, 1);
            next = next + 1;
        }
        if (last == u".")
            next = next - 1;

        const QString address = WithoutLineBreaks(Mid(text, start, next - start));
        const QString replacement =
            linkOpen01 + mailCall01 + address + linkOpen02 + address + linkClose01;
        const QString rest = next <= Len(text) ? Mid(text, next) : QString();
        const qsizetype growth = Len(replacement) - (next - start);
        for (WebLink &link : webLinks) {
            if (link.first >= next) {
                link.first += growth;
                link.last += growth;
            }
        }
        text = Left(text, start - 1) + replacement + rest;
        pos = start + Len(replacement);
        next = pos + 1;
    }
    return text;
}
