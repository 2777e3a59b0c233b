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
const QString MayPrecedeWww = u"([{<\"'*_~"_s;

enum class LinkKind { Web, Www, Mail };

// A link as a range of the input text.
struct Link
{
    qsizetype begin;
    qsizetype end;
    LinkKind kind;
};

bool isBoundary(QChar c)
{
    return WhiteSpace.contains(c) || FullWidthPunctuation.contains(c);
}

QChar asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 32) : c;
}

bool startsWithIgnoringAsciiCase(const QString &text, qsizetype pos, const QString &word)
{
    if (pos + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (asciiLower(text[pos + i]) != word[i])
            return false;
    }
    return true;
}

// The length of the scheme that starts at `pos`, 0 when none does.
qsizetype schemeLengthAt(const QString &text, qsizetype pos)
{
    for (const QString &scheme : Schemes) {
        if (startsWithIgnoringAsciiCase(text, pos, scheme))
            return scheme.size();
    }
    return 0;
}

// "www." in any case at the start of the text, after white space or full-width punctuation, or
// after one of ( [ { < " ' * _ ~.
bool wwwStartsAt(const QString &text, qsizetype pos)
{
    if (!startsWithIgnoringAsciiCase(text, pos, u"www."_s))
        return false;
    return pos == 0 || isBoundary(text[pos - 1]) || MayPrecedeWww.contains(text[pos - 1]);
}

// Letters of any script with their marks, digits, "-" and "_".
bool isLabelChar(char32_t c)
{
    return QChar::isLetter(c) || QChar::isMark(c) || QChar::isDigit(c) || c == u'-' || c == u'_';
}

// Whether the address, which starts with "www.", starts with a host name that makes it a link:
// labels separated by single full stops, "www" the first of them, without the underscores and full
// stops at its end; two labels or more, no "_" in the last two.
bool startsWithHost(const QString &address)
{
    QString host;
    for (const char32_t c : address.toUcs4()) {
        if (!isLabelChar(c) && c != u'.')
            break;
        host += QString::fromUcs4(&c, 1);
    }
    if (host.contains(u".."_s))
        host.truncate(host.indexOf(u".."_s));
    while (host.endsWith(u'_') || host.endsWith(u'.'))
        host.chop(1);
    const QStringList labels = host.split(u'.');
    return labels.size() >= 2 && !labels.last().contains(u'_') &&
           !labels.at(labels.size() - 2).contains(u'_');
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

// The end of the web address that starts at `begin` and whose scheme or "www." ends at
// `afterStart`.
qsizetype webAddressEnd(const QString &text, qsizetype begin, qsizetype afterStart)
{
    qsizetype end = afterStart;
    while (end < text.size()) {
        const QChar c = text[end];
        if (isBoundary(c) || c == u'<' || c == u'>')
            break;
        if ((c == u')' || c == u']' || c == u'}') &&
            closesNoBracket(text.sliced(afterStart, end - afterStart), c))
            break;
        ++end;
    }
    while (end > afterStart && endsInGivenBack(text.sliced(begin, end - begin)))
        --end;
    return end;
}

QList<Link> findWebLinks(const QString &text)
{
    QList<Link> links;
    qsizetype from = 0;
    for (;;) {
        qsizetype begin = from;
        while (begin < text.size() && schemeLengthAt(text, begin) == 0 && !wwwStartsAt(text, begin))
            ++begin;
        if (begin >= text.size())
            return links;

        const qsizetype schemeLength = schemeLengthAt(text, begin);
        if (schemeLength == 0) {
            const qsizetype end = webAddressEnd(text, begin, begin + 4);
            if (startsWithHost(text.sliced(begin, end - begin))) {
                links.append({begin, end, LinkKind::Www});
                from = end;
            } else {
                from = begin + 4;
            }
            continue;
        }

        const qsizetype afterScheme = begin + schemeLength;
        qsizetype end = afterScheme;
        if (end < text.size() && !isBoundary(text[end]) && !NotAfterScheme.contains(text[end]))
            end = webAddressEnd(text, begin, afterScheme);
        if (end == afterScheme) {
            from = afterScheme;
            continue;
        }
        links.append({begin, end, LinkKind::Web});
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
        links.append({begin, end, LinkKind::Mail});
        from = end;
    }
}

// Writes the links found: a web link as webOpen01 + address + webOpen02 + address + webClose01,
// a "www." link the same way with "http://" before the first address, an e-mail link the same way
// with the mail pieces.
QString writeLinks(const QString &text, QList<Link> links, const QStringList &webPieces,
                   const QStringList &mailPieces)
{
    std::sort(links.begin(), links.end(),
              [](const Link &a, const Link &b) { return a.begin < b.begin; });
    QString result;
    qsizetype copied = 0;
    for (const Link &link : std::as_const(links)) {
        const QString address = text.sliced(link.begin, link.end - link.begin);
        const QStringList &pieces = link.kind == LinkKind::Mail ? mailPieces : webPieces;
        const QString target = link.kind == LinkKind::Www ? u"http://"_s + address : address;
        result += text.sliced(copied, link.begin - copied);
        result += pieces[0] + target + pieces[1] + address + pieces[2];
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
