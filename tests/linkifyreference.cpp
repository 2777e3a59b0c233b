#include "linkifyreference.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString WhiteSpace =
    u"\t\n\v\f\r \u0085\u00a0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
    u"\u200a\u2028\u2029\u202f\u205f\u3000"_s;
const QString FullWidthPunctuation = u"。、，！？：；（）「」『』【】｜"_s;
const QString NotAfterScheme = u"!\"#$%&'()*+,-./:;<=>?@\\]^_`{|}~"_s;
const QString GivenBack = u".,!?:;*_~»”’›"_s;
const QString MailBoundary = u",;:?!<>()[]{}\""_s;
const QString TrimmedFromMail = u".'"_s;
const QStringList Schemes{u"http://"_s, u"https://"_s};

// A link as a range of the input text.
struct Link
{
    qsizetype begin;
    qsizetype end;
    bool isMail;
};

bool isBoundary(QChar c)
{
    return WhiteSpace.contains(c) || FullWidthPunctuation.contains(c);
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

// The length of the scheme that starts at `pos`, 0 when none does.
qsizetype schemeLengthAt(const QString &text, qsizetype pos)
{
    for (const QString &scheme : Schemes) {
        if (pos + scheme.size() > text.size())
            continue;
        bool matches = true;
        for (qsizetype i = 0; i < scheme.size(); ++i)
            matches = matches && asciiLower(text[pos + i]) == scheme[i];
        if (matches)
            return scheme.size();
    }
    return 0;
}

// Whether the closing bracket `c` read after `address` closes no bracket of its kind opened in it.
bool closesNoBracket(const QString &address, QChar c)
{
    const QChar opening = c == u')' ? u'(' : c == u']' ? u'[' : u'{';
    return address.count(opening) <= address.count(c);
}

bool endsInGivenBack(const QString &address)
{
    const QChar last = address.back();
    if (GivenBack.contains(last))
        return true;
    return (last == u'\'' || last == u'"') && address.count(last) % 2 == 1;
}

QList<Link> findWebLinks(const QString &text)
{
    QList<Link> links;
    qsizetype from = 0;
    for (;;) {
        qsizetype begin = from;
        while (begin < text.size() && schemeLengthAt(text, begin) == 0)
            ++begin;
        if (begin >= text.size())
            return links;
        const qsizetype afterScheme = begin + schemeLengthAt(text, begin);

        qsizetype end = afterScheme;
        if (end < text.size() && !isBoundary(text[end]) && !NotAfterScheme.contains(text[end])) {
            while (end < text.size()) {
                const QChar c = text[end];
                if (isBoundary(c) || c == u'<' || c == u'>')
                    break;
                if ((c == u')' || c == u']' || c == u'}') &&
                    closesNoBracket(text.sliced(afterScheme, end - afterScheme), c))
                    break;
                ++end;
            }
            while (end > afterScheme && endsInGivenBack(text.sliced(begin, end - begin)))
                --end;
        }

        if (end == afterScheme) {
            from = afterScheme;
            continue;
        }
        links.append({begin, end, false});
        from = end;
    }
}

bool endsMailAddress(QChar c)
{
    return isBoundary(c) || MailBoundary.contains(c) || c == u'@';
}

// Adds the e-mail links to the web links, looking at every "@" outside them.
void addMailLinks(const QString &text, QList<Link> &links)
{
    const QList<Link> webLinks = links;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'@'); at >= 0; at = text.indexOf(u'@', from)) {
        const auto holder = std::find_if(webLinks.cbegin(), webLinks.cend(), [at](const Link &l) {
            return l.begin <= at && at < l.end;
        });
        if (holder != webLinks.cend()) {
            from = holder->end;
            continue;
        }

        qsizetype leftBound = 0;
        for (const Link &link : std::as_const(links)) {
            if (link.end <= at)
                leftBound = std::max(leftBound, link.end);
        }
        qsizetype rightBound = text.size();
        for (const Link &link : webLinks) {
            if (link.begin > at)
                rightBound = std::min(rightBound, link.begin);
        }

        qsizetype begin = at;
        while (begin > leftBound && !endsMailAddress(text[begin - 1]))
            --begin;
        qsizetype end = at + 1;
        while (end < rightBound && !endsMailAddress(text[end]))
            ++end;
        while (begin < at && TrimmedFromMail.contains(text[begin]))
            ++begin;
        while (end > at + 1 && TrimmedFromMail.contains(text[end - 1]))
            --end;

        const QString local = text.sliced(begin, at - begin);
        const QString domain = text.sliced(at + 1, end - at - 1);
        if (local.isEmpty() || !domain.contains(u'.')) {
            from = at + 1;
            continue;
        }
        links.append({begin, end, true});
        from = end;
    }
}

// Writes the links found: a web link as webOpen01 + address + webOpen02 + address + webClose01,
// an e-mail link the same way with the mail pieces.
QString writeLinks(const QString &text, QList<Link> links, const QStringList &webPieces,
                   const QStringList &mailPieces)
{
    std::sort(links.begin(), links.end(),
              [](const Link &a, const Link &b) { return a.begin < b.begin; });
    QString result;
    qsizetype copied = 0;
    for (const Link &link : std::as_const(links)) {
        const QString address = text.sliced(link.begin, link.end - link.begin);
        const QStringList &pieces = link.isMail ? mailPieces : webPieces;
        result += text.sliced(copied, link.begin - copied);
        result += pieces[0] + address + pieces[1] + address + pieces[2];
        copied = link.end;
    }
    return result + text.sliced(copied);
}

QList<Link> findLinks(const QString &text)
{
    QList<Link> links = findWebLinks(text);
    addMailLinks(text, links);
    return links;
}

} // namespace

QString LinkifyReference(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                         const QString &linkClose01, const QString &mailCall01)
{
    return writeLinks(text, findLinks(text), {linkOpen01, linkOpen02, linkClose01},
                      {linkOpen01 + mailCall01, linkOpen02, linkClose01});
}

QString LinkifyReference(const QString &text, const MarkupTemplate &markup)
{
    const QStringList mailForm{markup.MailOpen01, markup.MailOpen02, markup.MailClose01};
    if (mailForm.join(QString()).isEmpty()) {
        return LinkifyReference(text, markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01,
                                markup.MailCall01);
    }
    return writeLinks(text, findLinks(text),
                      {markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01}, mailForm);
}
