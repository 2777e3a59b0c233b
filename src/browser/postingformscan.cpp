#include "postingformscan.h"

#include "common/textfile.h"

#include <algorithm>
#include <array>

namespace {

// Elements whose content the serializer writes out unescaped: a "<form" in there is text.
// Noscript counts among them because the engine runs scripts.
constexpr std::array<QStringView, 8> RawTextElements{
    u"script", u"style", u"xmp", u"iframe", u"noembed", u"noframes", u"noscript", u"plaintext"};

bool endsTagName(QChar c)
{
    return c.isSpace() || c == u'/' || c == u'>';
}

bool sameName(QStringView name, QStringView expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

// The position of the ">" that closes the tag whose name ends at from, or the text's end.
// Serialized attribute values are always in double quotes and never hold one.
qsizetype tagEnd(QStringView markup, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < markup.size(); ++i) {
        if (markup[i] == u'"')
            quoted = !quoted;
        else if (markup[i] == u'>' && !quoted)
            return i;
    }
    return markup.size();
}

// The start of the end tag that closes a raw-text element, or the text's end.
qsizetype rawTextEnd(QStringView markup, qsizetype from, QStringView name)
{
    if (sameName(name, u"plaintext"))
        return markup.size();
    const QString closer = QLatin1String("</") + name;
    for (qsizetype at = markup.indexOf(closer, from, Qt::CaseInsensitive); at >= 0;
         at = markup.indexOf(closer, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + closer.size();
        if (after == markup.size() || endsTagName(markup[after]))
            return at;
    }
    return markup.size();
}

// Whether the line starts with the tag of that name ("<input", "<textarea", "<form").
bool startsWithTag(const QString &line, QStringView tag)
{
    const qsizetype length = tag.size() + 1;
    return line.size() >= length && line[0] == u'<' &&
           sameName(QStringView(line).mid(1, tag.size()), tag) &&
           (line.size() == length || endsTagName(line[length]));
}

} // namespace

QString PreparePostingMarkup(const QString &bodyOuterHtml)
{
    const QStringView markup(bodyOuterHtml);
    QString prepared;
    prepared.reserve(markup.size() + markup.size() / 8);
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype end) {
        const qsizetype from = prepared.size();
        prepared.append(markup.mid(copied, end - copied));
        std::replace(prepared.begin() + from, prepared.end(), QChar(u'\r'), QChar(u'\n'));
        copied = end;
    };
    const auto split = [&](qsizetype tagStart, qsizetype nameEnd, const QString &replacement) {
        copyUpTo(tagStart);
        prepared.append(replacement);
        copied = nameEnd;
    };

    int templateDepth = 0;
    qsizetype at = 0;
    while ((at = markup.indexOf(u'<', at)) >= 0) {
        if (markup.mid(at, 4) == u"<!--") {
            const qsizetype commentEnd = markup.indexOf(u"-->", at + 4);
            if (commentEnd < 0)
                break;
            at = commentEnd + 3;
            continue;
        }
        const bool endTag = markup.mid(at + 1, 1) == u"/";
        const qsizetype nameStart = at + (endTag ? 2 : 1);
        qsizetype nameEnd = nameStart;
        while (nameEnd < markup.size() && !endsTagName(markup[nameEnd]))
            ++nameEnd;
        if (nameEnd == nameStart || !markup[nameStart].isLetter()) {
            ++at;
            continue;
        }
        const QStringView name = markup.mid(nameStart, nameEnd - nameStart);
        const qsizetype closer = tagEnd(markup, nameEnd);

        if (endTag) {
            if (sameName(name, u"template"))
                templateDepth = std::max(0, templateDepth - 1);
            else if (templateDepth == 0 && sameName(name, u"form"))
                split(at, nameEnd, CrLf + QLatin1String("</form>") + CrLf);
            at = closer + 1;
            continue;
        }
        if (sameName(name, u"template")) {
            ++templateDepth;
        } else if (templateDepth == 0) {
            if (sameName(name, u"form"))
                split(at, nameEnd, CrLf + QLatin1String("<form") + CrLf);
            else if (sameName(name, u"input"))
                split(at, nameEnd, CrLf + QLatin1String("<input"));
            else if (sameName(name, u"textarea"))
                split(at, nameEnd, CrLf + QLatin1String("<textarea"));
        }
        const bool rawText = std::any_of(RawTextElements.begin(), RawTextElements.end(),
                                         [name](QStringView raw) { return sameName(name, raw); });
        at = rawText ? rawTextEnd(markup, closer + 1, name) : closer + 1;
    }
    copyUpTo(markup.size());
    return prepared;
}

QList<FormFieldPosition> FindMessageFields(const QStringList &lines)
{
    struct OpenForm
    {
        int form;
        int fields;
    };
    QList<FormFieldPosition> found;
    QList<OpenForm> open;
    int forms = 0;
    for (const QString &line : lines) {
        if (startsWithTag(line, u"form")) {
            open.append({forms++, 0});
        } else if (line.startsWith(QLatin1String("</form>"), Qt::CaseInsensitive)) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (!open.isEmpty()) {
            if (startsWithTag(line, u"input")) {
                ++open.last().fields;
            } else if (startsWithTag(line, u"textarea")) {
                found.append({open.last().form, open.last().fields});
                ++open.last().fields;
            }
        }
    }
    return found;
}
