#include "linkify.h"

#include <QStringView>

namespace {

// A character of this set ends an address and is taken into it.
bool endsAddress(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\r':
    case u'\n':
    case u'?':
    case u',':
    case u'!':
        return true;
    default:
        return false;
    }
}

bool separatesWords(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

// Reads from `from` (which must lie before `limit`) until a character that ends an address has
// been read or `limit` is reached, and returns one past the address. A full stop read last at
// the limit closes the sentence, so it stays outside.
qsizetype addressEnd(QStringView text, qsizetype from, qsizetype limit)
{
    qsizetype index = from;
    while (index < limit) {
        if (endsAddress(text[index++]))
            return index;
    }
    return text[index - 1] == u'.' ? index - 1 : index;
}

// An address as a range of the input text.
struct Address
{
    qsizetype begin = -1;
    qsizetype end = -1;

    bool isValid() const { return begin >= 0; }
};

// Builds the converted text in one pass. Web addresses are found in the input itself: the text
// between the links the web addresses become is copied unchanged, so the e-mail search can run
// over the input too and treat each web link as one opaque piece.
class Linkifier final
{
public:
    Linkifier(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
              const QString &linkClose01, const QString &mailCall01)
        : m_text(text), m_linkOpen01(linkOpen01), m_linkOpen02(linkOpen02),
          m_linkClose01(linkClose01), m_mailCall01(mailCall01),
          m_piecesHaveAt(linkOpen01.contains(u'@') || linkOpen02.contains(u'@') ||
                         linkClose01.contains(u'@'))
    {}

    QString run();

private:
    Address findWebAddress(qsizetype from) const;
    bool searchGoesOn(qsizetype resume) const;
    void copyUpTo(qsizetype index);
    void appendLink(const Address &address, const QString &mailCall);
    void appendAddressText(const Address &address);

    QStringView m_text;
    const QString &m_linkOpen01;
    const QString &m_linkOpen02;
    const QString &m_linkClose01;
    const QString &m_mailCall01;
    const bool m_piecesHaveAt;
    QString m_out;
    qsizetype m_copied = 0;
};

QString Linkifier::run()
{
    const qsizetype length = m_text.size();
    // Room for a fair number of links before the buffer has to grow.
    m_out.reserve(length + length / 4 + 64);

    Address web = findWebAddress(0);
    // Where the search for "@" goes on: the end of the last link, which also bounds the start of
    // an e-mail address, so no address reaches back into a link.
    qsizetype bound = 0;
    for (;;) {
        const qsizetype plainEnd = web.isValid() ? web.begin : length;
        const qsizetype found = m_text.sliced(bound, plainEnd - bound).indexOf(u'@');
        if (found < 0) {
            if (!web.isValid())
                break;
            copyUpTo(web.begin);
            appendLink(web, QString());
            const bool holdsAt =
                m_piecesHaveAt || m_text.sliced(web.begin, web.end - web.begin).contains(u'@');
            bound = web.end;
            web = findWebAddress(web.end);
            // An "@" inside a web link is skipped like a link just made, so the search checks
            // again whether enough text is left; a link without "@" is simply passed over.
            if (holdsAt && !searchGoesOn(bound))
                break;
            continue;
        }
        const qsizetype at = bound + found;
        qsizetype start = at;
        while (start > bound && !separatesWords(m_text[start - 1]))
            --start;
        const Address mail{start, addressEnd(m_text, at, plainEnd)};
        copyUpTo(mail.begin);
        appendLink(mail, m_mailCall01);
        bound = mail.end;
        if (!searchGoesOn(bound))
            break;
    }
    copyUpTo(length);
    return m_out;
}

Address Linkifier::findWebAddress(qsizetype from) const
{
    // Looking for the rare "://" and checking the scheme before it is faster than a search that
    // ignores letter case all along.
    for (qsizetype colon = m_text.indexOf(u"://", from + 4); colon >= 0;
         colon = m_text.indexOf(u"://", colon + 1)) {
        if (m_text.sliced(colon - 4, 4).compare(u"http", Qt::CaseInsensitive) == 0) {
            // The scan starts on the second slash, so the address always holds "http://".
            return {colon - 4, addressEnd(m_text, colon + 2, m_text.size())};
        }
    }
    return {};
}

// The search ends once no more than two characters follow the last link. Counting them in the
// input gives the same answer: a web address still ahead has at least seven characters in the
// input and more in the converted text.
bool Linkifier::searchGoesOn(qsizetype resume) const
{
    return m_text.size() - resume > 2;
}

void Linkifier::copyUpTo(qsizetype index)
{
    m_out.append(m_text.sliced(m_copied, index - m_copied));
    m_copied = index;
}

void Linkifier::appendLink(const Address &address, const QString &mailCall)
{
    m_out.append(m_linkOpen01);
    m_out.append(mailCall);
    appendAddressText(address);
    m_out.append(m_linkOpen02);
    appendAddressText(address);
    m_out.append(m_linkClose01);
    m_copied = address.end;
}

// Line breaks are dropped from a link. Only the character that ended an address can be one: the
// scans stop at the first, and an e-mail address starts after the last one before its "@".
void Linkifier::appendAddressText(const Address &address)
{
    qsizetype end = address.end;
    const QChar last = m_text[end - 1];
    if (last == u'\r' || last == u'\n')
        --end;
    m_out.append(m_text.sliced(address.begin, end - address.begin));
}

} // namespace

QString LinkifyText(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                    const QString &linkClose01, const QString &mailCall01)
{
    // Both passes go on only while a second character follows the search position.
    if (text.size() < 2)
        return text;
    return Linkifier(text, linkOpen01, linkOpen02, linkClose01, mailCall01).run();
}
