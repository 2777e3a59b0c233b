#include "common/settingsstore.h"
#include "formatting/convertmessage.h"
#include "formatting/linkify.h"
#include "formatting/markuptemplate.h"
#include "linkifyreference.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int HtmlSlot = 0;
constexpr int UbbSlot = 1;
constexpr int EzboardSlot = 2;
constexpr int EmptySlot = 3;

QString linkify(const QString &text, const MarkupTemplate &markup)
{
    return LinkifyText(text, markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01,
                       markup.MailCall01);
}

// Shows line breaks and characters outside ASCII so a failing text can be typed in again.
QString escaped(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c == u'\r')
            result += u"\\r"_s;
        else if (c == u'\n')
            result += u"\\n"_s;
        else if (c == u'\\')
            result += u"\\\\"_s;
        else if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            result += u"\\u%1"_s.arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            result += c;
    }
    return u"\""_s + result + u"\""_s;
}

} // namespace

class TestLinkify : public QObject
{
    Q_OBJECT

private slots:
    void linkifyText_data();
    void linkifyText();
    void convertMessage_data();
    void convertMessage();
    void outgoingMessage_data();
    void outgoingMessage();
    void matchesStepByStepConversion();
};

void TestLinkify::linkifyText_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("web address at the end")
        << HtmlSlot << u"see http://a.example"_s
        << u"see <a href='http://a.example'>http://a.example</a>"_s;
    QTest::newRow("full stop at the end stays outside")
        << HtmlSlot << u"see http://a.example."_s
        << u"see <a href='http://a.example'>http://a.example</a>."_s;
    QTest::newRow("space moves into the link")
        << HtmlSlot << u"see http://a.example now"_s
        << u"see <a href='http://a.example '>http://a.example </a>now"_s;
    QTest::newRow("comma moves into the link")
        << HtmlSlot << u"Visit http://a.example, ok"_s
        << u"Visit <a href='http://a.example,'>http://a.example,</a> ok"_s;
    QTest::newRow("query string stays outside")
        << HtmlSlot << u"x http://a.example/p?id=1 y"_s
        << u"x <a href='http://a.example/p?'>http://a.example/p?</a>id=1 y"_s;
    QTest::newRow("full stop inside the text is part of the address")
        << HtmlSlot << u"go http://a.example. Then"_s
        << u"go <a href='http://a.example. '>http://a.example. </a>Then"_s;
    QTest::newRow("CR LF after an address keeps the LF")
        << HtmlSlot << u"http://a.example\r\nnext"_s
        << u"<a href='http://a.example'>http://a.example</a>\nnext"_s;
    QTest::newRow("lone LF after an address is dropped")
        << HtmlSlot << u"http://a.example\nnext"_s
        << u"<a href='http://a.example'>http://a.example</a>next"_s;
    QTest::newRow("upper-case scheme") << HtmlSlot << u"HTTP://A.EXAMPLE is"_s
                                       << u"<a href='HTTP://A.EXAMPLE '>HTTP://A.EXAMPLE </a>is"_s;
    QTest::newRow("e-mail address with a space after it")
        << HtmlSlot << u"mail me@a.example now"_s
        << u"mail <a href='mailto:me@a.example '>me@a.example </a>now"_s;
    QTest::newRow("e-mail address before a final full stop")
        << HtmlSlot << u"write to me@a.example."_s
        << u"write to <a href='mailto:me@a.example'>me@a.example</a>."_s;
    QTest::newRow("e-mail address on its own line")
        << HtmlSlot << u"hi\r\nme@a.example\r\nbye"_s
        << u"hi\r\n<a href='mailto:me@a.example'>me@a.example</a>\nbye"_s;
    QTest::newRow("https stays plain")
        << HtmlSlot << u"see https://a.example"_s << u"see https://a.example"_s;
    QTest::newRow("ubb") << UbbSlot << u"see http://a.example or me@a.example"_s
                         << u"see [url=http://a.example ]http://a.example [/url]or "
                            u"[url=mailto:me@a.example]me@a.example[/url]"_s;
    QTest::newRow("ezboard") << EzboardSlot << u"see http://a.example or me@a.example"_s
                             << u"see [link=http://a.example ]http://a.example [/link]or "
                                u"[link=mailto:me@a.example]me@a.example[/link]"_s;

    QTest::newRow("nothing to convert") << HtmlSlot << u"plain words, no links. a.example"_s
                                        << u"plain words, no links. a.example"_s;
    QTest::newRow("scheme followed by a space")
        << HtmlSlot << u"http:// x"_s << u"<a href='http:// '>http:// </a>x"_s;
    QTest::newRow("two web addresses")
        << HtmlSlot << u"two http://a.example and http://b.example end"_s
        << u"two <a href='http://a.example '>http://a.example </a>and "
           u"<a href='http://b.example '>http://b.example </a>end"_s;
    QTest::newRow("e-mail address at the start")
        << HtmlSlot << u"me@a.example"_s << u"<a href='mailto:me@a.example'>me@a.example</a>"_s;
    QTest::newRow("message with the appended line breaks")
        << HtmlSlot << u"see http://a.example\r\n\r\n"_s
        << u"see <a href='http://a.example'>http://a.example</a>\n\r\n"_s;
    QTest::newRow("word with @ and no dot")
        << HtmlSlot << u"a@b"_s << u"<a href='mailto:a@b'>a@b</a>"_s;
    QTest::newRow("empty pieces write each address twice")
        << EmptySlot << u"see http://a.example or me@a.example"_s
        << u"see http://a.example http://a.example or me@a.exampleme@a.example"_s;
    QTest::newRow("a single character is never converted") << HtmlSlot << u"@"_s << u"@"_s;
    QTest::newRow("search ends with two characters left after a link")
        << HtmlSlot << u"a@b @c"_s << u"<a href='mailto:a@b '>a@b </a>@c"_s;

    QTest::newRow("e-mail address right after an e-mail link")
        << HtmlSlot << u"me@a.example,you@b.example"_s
        << u"<a href='mailto:me@a.example,'>me@a.example,</a>"
           u"<a href='mailto:you@b.example'>you@b.example</a>"_s;
    QTest::newRow("@ inside a web link")
        << HtmlSlot << u"see http://u@h.example/ x"_s
        << u"see <a href='http://u@h.example/ '>http://u@h.example/ </a>x"_s;
    QTest::newRow("e-mail address right before a web address")
        << HtmlSlot << u"me@a.examplehttp://b.example"_s
        << u"<a href='mailto:me@a.example'>me@a.example</a>"
           u"<a href='http://b.example'>http://b.example</a>"_s;
    QTest::newRow("full stop before a web address stays outside")
        << HtmlSlot << u"me@a.example.http://b.example"_s
        << u"<a href='mailto:me@a.example'>me@a.example</a>."
           u"<a href='http://b.example'>http://b.example</a>"_s;
    QTest::newRow("e-mail address right after a web link")
        << HtmlSlot << u"http://a.example?me@b.example"_s
        << u"<a href='http://a.example?'>http://a.example?</a>"
           u"<a href='mailto:me@b.example'>me@b.example</a>"_s;
}

void TestLinkify::linkifyText()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const MarkupTemplate markup = TemplateStore::defaults(slot);
    QCOMPARE(linkify(text, markup), expected);
    QCOMPARE(LinkifyReference(text, markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01,
                              markup.MailCall01),
             expected);
}

void TestLinkify::convertMessage_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("expected");

    const QString html = u"see <a href='http://a.example'>http://a.example</a>"_s;
    const QVariantMap customText{{u"cust01Name"_s, u"text"_s},
                                 {u"cust01LinkOpen01"_s, u"("_s},
                                 {u"cust01LinkOpen02"_s, u"|"_s},
                                 {u"cust01LinkClose01"_s, u")"_s}};
    QVariantMap customHtml = customText;
    customHtml[u"cust01Name"_s] = u"html"_s;

    QTest::newRow("html") << QVariantMap() << u"html"_s << html;
    QTest::newRow("row text") << QVariantMap() << u"text"_s << u"see http://a.example"_s;
    QTest::newRow("no row selected") << QVariantMap() << QString() << u"see http://a.example"_s;
    QTest::newRow("names compare case") << QVariantMap() << u"HTML"_s << u"see http://a.example"_s;
    QTest::newRow("custom slot named text")
        << customText << u"text"_s << u"see (http://a.example|http://a.example)"_s;
    QTest::newRow("built-in html wins over a custom html") << customHtml << u"html"_s << html;
    QTest::newRow("built-in piece stored empty")
        << QVariantMap{{u"ubbLinkOpen02"_s, QString()}} << u"ubb"_s
        << u"see [url=http://a.examplehttp://a.example[/url]"_s;
}

void TestLinkify::convertMessage()
{
    QFETCH(QVariantMap, stored);
    QFETCH(QString, dialect);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SettingsStore settings(dir.filePath(u"settings.ini"_s));
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        settings.setValue(u"data"_s, it.key(), it.value().toString());
    TemplateStore store;
    LoadTemplates(store, settings);

    QCOMPARE(ConvertMessage(u"see http://a.example"_s, dialect, store), expected);
}

void TestLinkify::outgoingMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row text") << u"hi"_s << u"text"_s << u"hi\r\n\r\n"_s;
    QTest::newRow("address at the end of the message")
        << u"see http://a.example"_s << u"html"_s
        << u"see <a href='http://a.example'>http://a.example</a>\n\r\n"_s;
    QTest::newRow("e-mail address at the end of the message")
        << u"me@a.example"_s << u"html"_s
        << u"<a href='mailto:me@a.example'>me@a.example</a>\n\r\n"_s;
    QTest::newRow("empty message, row text") << QString() << u"text"_s << u"\r\n\r\n"_s;
    QTest::newRow("empty message, html") << QString() << u"html"_s << u"\r\n\r\n"_s;
}

void TestLinkify::outgoingMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, dialect);
    QFETCH(QString, expected);

    QCOMPARE(OutgoingMessage(message, dialect, TemplateStore()), expected);
}

// Random texts made of the pieces that steer the conversion, with random templates, must come out
// exactly as the step-by-step conversion writes them.
void TestLinkify::matchesStepByStepConversion()
{
    const QStringList textPieces{
        u"http://"_s, u"HTTP://"_s, u"hTtP://"_s, u"https://"_s,  u"@"_s,  u"@"_s,
        u" "_s,       u"\r"_s,      u"\n"_s,      u"\r\n"_s,      u"."_s,  u","_s,
        u"?"_s,       u"!"_s,       u"<"_s,       u"a"_s,         u"bc"_s, u"x.example"_s,
        u"\u00e9"_s,  u"\u0436"_s,  u"\u212a"_s,  u"\U0001F600"_s};
    const QStringList templatePieces{QString(), QString(),    u"<a href='"_s, u"'>"_s,
                                     u"</a>"_s, u"mailto:"_s, u"@"_s,         u" "_s,
                                     u"\r\n"_s, u"http://"_s, u"."_s,         u"["_s};
    QList<MarkupTemplate> fixedTemplates;
    for (int slot = HtmlSlot; slot <= EmptySlot; ++slot)
        fixedTemplates.append(TemplateStore::defaults(slot));

    constexpr quint32 seed = 20240611;
    constexpr int cases = 20000;
    QRandomGenerator random(seed);
    const auto pick = [&random](const QStringList &pieces) {
        return pieces.at(random.bounded(qsizetype(pieces.size())));
    };

    for (int i = 0; i < cases; ++i) {
        QString text;
        const int pieceCount = random.bounded(60);
        for (int p = 0; p < pieceCount; ++p)
            text += pick(textPieces);

        MarkupTemplate markup;
        if (random.bounded(2) == 0) {
            markup = fixedTemplates.at(random.bounded(qsizetype(fixedTemplates.size())));
        } else {
            markup.LinkOpen01 = pick(templatePieces);
            markup.LinkOpen02 = pick(templatePieces);
            markup.LinkClose01 = pick(templatePieces);
            markup.MailCall01 = pick(templatePieces);
        }

        const QString expected = LinkifyReference(text, markup.LinkOpen01, markup.LinkOpen02,
                                                  markup.LinkClose01, markup.MailCall01);
        const QString actual = linkify(text, markup);
        if (actual != expected) {
            const QString report =
                u"seed %1, case %2\n  text:     %3\n  pieces:   %4 %5 %6 %7\n"
                u"  expected: %8\n  actual:   %9"_s.arg(seed)
                    .arg(i)
                    .arg(escaped(text), escaped(markup.LinkOpen01), escaped(markup.LinkOpen02),
                         escaped(markup.LinkClose01), escaped(markup.MailCall01), escaped(expected),
                         escaped(actual));
            QFAIL(qPrintable(report));
        }
    }
}

QTEST_GUILESS_MAIN(TestLinkify)
#include "tst_linkify.moc"
