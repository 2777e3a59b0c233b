#include "common/settingsstore.h"
#include "formatting/convertmessage.h"
#include "formatting/linkify.h"
#include "formatting/markuptemplate.h"
#include "linkifyreference.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const MarkupTemplate Html = TemplateStore::defaults(0);
const MarkupTemplate Ubb = TemplateStore::defaults(1);
const MarkupTemplate Ezboard = TemplateStore::defaults(2);
const MarkupTemplate Empty = TemplateStore::defaults(3);

// Writes the html template's links in full: <a:X> stands for a web link to X, <w:X> for a link
// to http://X and <m:X> for an e-mail link to X.
QString html(const QString &text)
{
    static const QRegularExpression link(u"<([amw]):(.*?)>"_s);
    QString result;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : link.globalMatch(text)) {
        const QString address = match.captured(2);
        const QString kind = match.captured(1);
        const QString target = kind == u"m"_s   ? u"mailto:"_s + address
                               : kind == u"w"_s ? u"http://"_s + address
                                                : address;
        result += QStringView(text).sliced(copied, match.capturedStart() - copied);
        result += u"<a href='"_s + target + u"'>"_s + address + u"</a>"_s;
        copied = match.capturedEnd();
    }
    return result + QStringView(text).sliced(copied);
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

Q_DECLARE_METATYPE(MarkupTemplate)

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
    QTest::addColumn<MarkupTemplate>("markup");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Web addresses: where they start and where they end.
    QTest::newRow("space after the address stays outside")
        << Html << u"see http://a.example now"_s << html(u"see <a:http://a.example> now"_s);
    QTest::newRow("address at the end")
        << Html << u"see http://a.example"_s << html(u"see <a:http://a.example>"_s);
    QTest::newRow("query string") << Html << u"x http://a.example/p?id=1 y"_s
                                  << html(u"x <a:http://a.example/p?id=1> y"_s);
    QTest::newRow("full stop ends the sentence")
        << Html << u"go http://a.example. Then"_s << html(u"go <a:http://a.example>. Then"_s);
    QTest::newRow("CR LF after the address")
        << Html << u"http://a.example\r\nnext"_s << html(u"<a:http://a.example>\r\nnext"_s);
    QTest::newRow("lone LF after the address")
        << Html << u"http://a.example\nnext"_s << html(u"<a:http://a.example>\nnext"_s);
    QTest::newRow("message with the appended line breaks")
        << Html << u"see http://a.example\r\n\r\n"_s << html(u"see <a:http://a.example>\r\n\r\n"_s);
    QTest::newRow("upper-case https, comma after")
        << Html << u"HTTPS://A.Example/X?q=1&r=2, then"_s
        << html(u"<a:HTTPS://A.Example/X?q=1&r=2>, then"_s);
    QTest::newRow("upper-case http")
        << Html << u"HTTP://A.EXAMPLE is"_s << html(u"<a:HTTP://A.EXAMPLE> is"_s);
    QTest::newRow("scheme inside a word")
        << Html << u"xhttps://a.example"_s << html(u"x<a:https://a.example>"_s);
    QTest::newRow("two web addresses")
        << Html << u"two http://a.example and http://b.example end"_s
        << html(u"two <a:http://a.example> and <a:http://b.example> end"_s);
    QTest::newRow("comma inside an address")
        << Html << u"http://a.example/a,b!c end"_s << html(u"<a:http://a.example/a,b!c> end"_s);
    QTest::newRow("several trailing characters given back")
        << Html << u"http://a.example/x?!...:; y"_s << html(u"<a:http://a.example/x>?!...:; y"_s);
    QTest::newRow("angle brackets around the address")
        << Html << u"<http://a.example>"_s << html(u"<<a:http://a.example>>"_s);
    QTest::newRow("brackets inside the address")
        << Html << u"(see http://a.example/wiki/A_(b)) more"_s
        << html(u"(see <a:http://a.example/wiki/A_(b)>) more"_s);
    QTest::newRow("brackets counted per kind")
        << Html << u"http://a.example/([)x y"_s << html(u"<a:http://a.example/([)x> y"_s);
    QTest::newRow("square brackets around the address")
        << Html << u"[http://a.example/{x}]"_s << html(u"[<a:http://a.example/{x}>]"_s);
    QTest::newRow("full stop before a closing bracket")
        << Html << u"(http://a.example.)"_s << html(u"(<a:http://a.example>.)"_s);
    QTest::newRow("IPv6 host") << Html << u"http://[::1]:8080/x"_s
                               << html(u"<a:http://[::1]:8080/x>"_s);
    QTest::newRow("symbol host") << Html << u"http://\u272adf.ws/123"_s
                                 << html(u"<a:http://\u272adf.ws/123>"_s);
    QTest::newRow("double quotes around the address")
        << Html << u"say \"http://a.example\" ok"_s << html(u"say \"<a:http://a.example>\" ok"_s);
    QTest::newRow("single quotes around the address")
        << Html << u"'http://a.example'"_s << html(u"'<a:http://a.example>'"_s);
    QTest::newRow("paired quotes inside the address")
        << Html << u"http://a.example/'x'"_s << html(u"<a:http://a.example/'x'>"_s);
    QTest::newRow("underscores around the address")
        << Html << u"_http://a.example/x_"_s << html(u"_<a:http://a.example/x>_"_s);
    QTest::newRow("full-width full stop")
        << Html << u"\u8be6\u89c1http://a.example\u3002\u8c22\u8c22"_s
        << html(u"\u8be6\u89c1<a:http://a.example>\u3002\u8c22\u8c22"_s);
    QTest::newRow("full-width colon")
        << Html << u"http://a.example\uff1ax"_s << html(u"<a:http://a.example>\uff1ax"_s);
    QTest::newRow("guillemets") << Html << u"\u00abhttp://a.example\u00bb"_s
                                << html(u"\u00ab<a:http://a.example>\u00bb"_s);
    QTest::newRow("curly double quotes")
        << Html << u"\u201chttp://a.example\u201d"_s << html(u"\u201c<a:http://a.example>\u201d"_s);
    QTest::newRow("tab after the address")
        << Html << u"http://a.example\tx"_s << html(u"<a:http://a.example>\tx"_s);
    QTest::newRow("no-break space after the address")
        << Html << u"http://a.example\u00a0x"_s << html(u"<a:http://a.example>\u00a0x"_s);
    QTest::newRow("line separator after the address")
        << Html << u"http://a.example\u2028x"_s << html(u"<a:http://a.example>\u2028x"_s);

    // Texts that hold no web address.
    QTest::newRow("nothing to convert")
        << Html << u"plain words, no links. a.example"_s << u"plain words, no links. a.example"_s;
    QTest::newRow("scheme alone") << Html << u"see http://"_s << u"see http://"_s;
    QTest::newRow("scheme followed by a space") << Html << u"http:// x"_s << u"http:// x"_s;
    QTest::newRow("scheme followed by #") << Html << u"http://#"_s << u"http://#"_s;
    QTest::newRow("scheme followed by a full stop") << Html << u"http://.x"_s << u"http://.x"_s;
    QTest::newRow("scheme followed by a hyphen") << Html << u"http://-x"_s << u"http://-x"_s;
    QTest::newRow("scheme followed by a tilde") << Html << u"http://~x"_s << u"http://~x"_s;
    QTest::newRow("scheme followed by a closing quote")
        << Html << u"http://\u00bb x"_s << u"http://\u00bb x"_s;
    QTest::newRow("long s is no s")
        << Html << u"http\u017f://a.example"_s << u"http\u017f://a.example"_s;
    QTest::newRow("search goes on after a scheme without address")
        << Html << u"http://.http://a.example"_s << html(u"http://.<a:http://a.example>"_s);

    // E-mail addresses.
    QTest::newRow("e-mail address with a space after it")
        << Html << u"mail me@a.example now"_s << html(u"mail <m:me@a.example> now"_s);
    QTest::newRow("e-mail address before a final full stop")
        << Html << u"write to me@a.example."_s << html(u"write to <m:me@a.example>."_s);
    QTest::newRow("e-mail address on its own line")
        << Html << u"hi\r\nme@a.example\r\nbye"_s << html(u"hi\r\n<m:me@a.example>\r\nbye"_s);
    QTest::newRow("e-mail address at the start")
        << Html << u"me@a.example"_s << html(u"<m:me@a.example>"_s);
    QTest::newRow("two e-mail addresses with a comma between")
        << Html << u"me@a.example,you@b.example"_s << html(u"<m:me@a.example>,<m:you@b.example>"_s);
    QTest::newRow("e-mail address in brackets")
        << Html << u"(me@a.example)"_s << html(u"(<m:me@a.example>)"_s);
    QTest::newRow("mailto before the address")
        << Html << u"mailto:me@a.example"_s << html(u"mailto:<m:me@a.example>"_s);
    QTest::newRow("second @ ends the address")
        << Html << u"x@y.z@w.v"_s << html(u"<m:x@y.z>@w.v"_s);
    QTest::newRow("search goes on after an @ without address")
        << Html << u"foo@bar@x.y"_s << html(u"foo@<m:bar@x.y>"_s);
    QTest::newRow("apostrophe inside the address")
        << Html << u"o'brien@example.com"_s << html(u"<m:o'brien@example.com>"_s);
    QTest::newRow("apostrophes around the address")
        << Html << u"'me@a.example'"_s << html(u"'<m:me@a.example>'"_s);
    QTest::newRow("full stops around the address")
        << Html << u"..me@a.example.."_s << html(u"..<m:me@a.example>.."_s);
    QTest::newRow("full-width full stop after an e-mail address")
        << Html << u"me@a.example\u3002"_s << html(u"<m:me@a.example>\u3002"_s);
    QTest::newRow("@ alone") << Html << u"a @ b"_s << u"a @ b"_s;
    QTest::newRow("@ at the ends of words") << Html << u"@x x@"_s << u"@x x@"_s;
    QTest::newRow("no dot after the @") << Html << u"foo@bar"_s << u"foo@bar"_s;
    QTest::newRow("only a trailing dot after the @") << Html << u"me@a."_s << u"me@a."_s;
    QTest::newRow("only apostrophes before the @")
        << Html << u"''@a.example"_s << u"''@a.example"_s;

    // Web and e-mail addresses side by side.
    QTest::newRow("@ inside a web address") << Html << u"http://a.example/p?x=me@b.example"_s
                                            << html(u"<a:http://a.example/p?x=me@b.example>"_s);
    QTest::newRow("user name inside a web address")
        << Html << u"see http://u@h.example/ x"_s << html(u"see <a:http://u@h.example/> x"_s);
    QTest::newRow("e-mail address right before a web address")
        << Html << u"me@a.examplehttp://b.example"_s
        << html(u"<m:me@a.example><a:http://b.example>"_s);
    QTest::newRow("full stop between e-mail and web address")
        << Html << u"me@a.example.https://b.example"_s
        << html(u"<m:me@a.example>.<a:https://b.example>"_s);
    QTest::newRow("scheme without address after an e-mail address")
        << Html << u"me@a.examplehttp://."_s << html(u"<m:me@a.examplehttp>://."_s);
    QTest::newRow("@ after a comma inside a web address")
        << Html << u"http://a.example,me@b.example"_s
        << html(u"<a:http://a.example,me@b.example>"_s);
    QTest::newRow("e-mail address after the punctuation given back")
        << Html << u"http://a.example/x.'>me@b.example"_s
        << html(u"<a:http://a.example/x>.'><m:me@b.example>"_s);
    QTest::newRow("@ right after the characters an e-mail address gave back")
        << Html << u"a@b.c.'@e.f"_s << html(u"<m:a@b.c>.'@e.f"_s);
    QTest::newRow("e-mail address after a bracket that ends a web address")
        << Html << u"http://a.example)me@b.example"_s
        << html(u"<a:http://a.example>)<m:me@b.example>"_s);

    // "www." addresses.
    QTest::newRow("www. address written out in full")
        << Html << u"www.example.org/faq."_s
        << u"<a href='http://www.example.org/faq'>www.example.org/faq</a>."_s;

    // Where a "www." address starts.
    QTest::newRow("www. after a space")
        << Html << u"see www.a.example now"_s << html(u"see <w:www.a.example> now"_s);
    QTest::newRow("www. after a line break")
        << Html << u"see\r\nwww.a.example\r\n"_s << html(u"see\r\n<w:www.a.example>\r\n"_s);
    QTest::newRow("www. between full-width brackets")
        << Html << u"\uff08www.a.example\uff09"_s << html(u"\uff08<w:www.a.example>\uff09"_s);
    for (const QString &marks :
         {u"()"_s, u"[]"_s, u"{}"_s, u"<>"_s, u"\"\""_s, u"''"_s, u"**"_s, u"__"_s, u"~~"_s}) {
        QTest::addRow("www. between %s", qPrintable(marks))
            << Html << marks[0] + u"www.a.example"_s + marks[1]
            << html(marks[0] + u"<w:www.a.example>"_s + marks[1]);
    }
    QTest::newRow("WWW. in upper case")
        << Html << u"WWW.A.EXAMPLE/X"_s << html(u"<w:WWW.A.EXAMPLE/X>"_s);
    QTest::newRow("www. inside a word") << Html << u"awww.a.example"_s << u"awww.a.example"_s;
    QTest::newRow("www. after a full stop") << Html << u"x.www.a.example"_s << u"x.www.a.example"_s;
    QTest::newRow("www. in full-width letters")
        << Html << u"\uff57\uff57\uff57.a.example"_s << u"\uff57\uff57\uff57.a.example"_s;
    QTest::newRow("www. as the host of an e-mail address")
        << Html << u"me@www.a.example"_s << html(u"<m:me@www.a.example>"_s);
    QTest::newRow("www. as the host of an http address")
        << Html << u"http://www.a.example"_s << html(u"<a:http://www.a.example>"_s);

    // The host name after "www.".
    QTest::newRow("www. and one label") << Html << u"www.x"_s << html(u"<w:www.x>"_s);
    QTest::newRow("www. alone") << Html << u"www. x"_s << u"www. x"_s;
    QTest::newRow("www. and an empty label") << Html << u"www..x"_s << u"www..x"_s;
    QTest::newRow("www. host with underscores in its last two labels")
        << Html << u"www.a_b.c_d"_s << u"www.a_b.c_d"_s;
    QTest::newRow("www. host with an underscore in its last label but one")
        << Html << u"www.a_b.c"_s << u"www.a_b.c"_s;
    QTest::newRow("www. host with an underscore before its last two labels")
        << Html << u"www.a_b.c.d"_s << html(u"<w:www.a_b.c.d>"_s);
    QTest::newRow("www. hosts in other scripts")
        << Html << u"www.m\u00fcnchen.de www.\u4f8b\u3048.jp"_s
        << html(u"<w:www.m\u00fcnchen.de> <w:www.\u4f8b\u3048.jp>"_s);
    QTest::newRow("www. host ends before an empty label")
        << Html << u"www.a..b/c"_s << html(u"<w:www.a..b/c>"_s);
    QTest::newRow("www. search goes on inside a host that does not qualify")
        << Html << u"www.a_www.b_www.c"_s << html(u"www.a_www.b_<w:www.c>"_s);
    QTest::newRow("www. search goes on after a host that does not qualify")
        << Html << u"www.a_b.c_d (www.b.example)"_s << html(u"www.a_b.c_d (<w:www.b.example>)"_s);

    // Where a "www." address ends: as an http address does.
    QTest::newRow("www. address, trailing punctuation given back")
        << Html << u"www.a.example/x?!...:; y"_s << html(u"<w:www.a.example/x>?!...:; y"_s);
    QTest::newRow("www. address with a query string, comma after")
        << Html << u"www.a.example/p?id=1&r=2, then"_s
        << html(u"<w:www.a.example/p?id=1&r=2>, then"_s);
    QTest::newRow("www. address with brackets inside")
        << Html << u"(see www.a.example/wiki/A_(b)) more"_s
        << html(u"(see <w:www.a.example/wiki/A_(b)>) more"_s);
    QTest::newRow("www. address before a full-width full stop")
        << Html << u"www.a.example\u3002"_s << html(u"<w:www.a.example>\u3002"_s);

    // "www." addresses beside e-mail addresses.
    QTest::newRow("e-mail address right before a www. address")
        << Html << u"me@a.example'www.b.example"_s << html(u"<m:me@a.example>'<w:www.b.example>"_s);
    QTest::newRow("@ inside a www. address") << Html << u"www.a.example/p?to=me@b.example"_s
                                             << html(u"<w:www.a.example/p?to=me@b.example>"_s);

    // "www." addresses in other templates.
    QTest::newRow("www. address in ubb, beside its e-mail form")
        << Ubb << u"me@a.example www.b.example"_s
        << u"[email=me@a.example]me@a.example[/email] "
           u"[url=http://www.b.example]www.b.example[/url]"_s;
    QTest::newRow("www. address in ezboard")
        << Ezboard << u"see www.b.example."_s
        << u"see [link=http://www.b.example]www.b.example[/link]."_s;
    const MarkupTemplate custom{u"mine"_s, u"("_s, u"|"_s, u")"_s, u"mailto:"_s};
    QTest::newRow("www. address in a custom template")
        << custom << u"www.b.example"_s << u"(http://www.b.example|www.b.example)"_s;

    // Other templates.
    QTest::newRow("ubb e-mail address")
        << Ubb << u"me@c.example"_s << u"[email=me@c.example]me@c.example[/email]"_s;
    QTest::newRow("ubb") << Ubb << u"see http://a.example or me@a.example"_s
                         << u"see [url=http://a.example]http://a.example[/url] or "
                            u"[email=me@a.example]me@a.example[/email]"_s;
    QTest::newRow("ubb e-mail address right before a web address")
        << Ubb << u"me@a.examplehttp://b.example"_s
        << u"[email=me@a.example]me@a.example[/email][url=http://b.example]http://b.example[/url]"_s;
    QTest::newRow("ezboard") << Ezboard << u"see http://a.example or me@a.example"_s
                             << u"see [link=http://a.example]http://a.example[/link] or "
                                u"[link=mailto:me@a.example]me@a.example[/link]"_s;
    QTest::newRow("empty pieces write each address twice")
        << Empty << u"see http://a.example or me@a.example"_s
        << u"see http://a.examplehttp://a.example or me@a.exampleme@a.example"_s;
    MarkupTemplate closeOnly{u"part"_s, u"("_s, u"|"_s, u")"_s, u"mailto:"_s};
    closeOnly.MailClose01 = u"</m>"_s;
    QTest::newRow("e-mail form with only its close set")
        << closeOnly << u"see http://a.example or me@a.example"_s
        << u"see (http://a.example|http://a.example) or me@a.exampleme@a.example</m>"_s;
}

void TestLinkify::linkifyText()
{
    QFETCH(MarkupTemplate, markup);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    QCOMPARE(ConvertWithTemplate(text, markup), expected);
    QCOMPARE(LinkifyReference(text, markup), expected);
}

void TestLinkify::convertMessage_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("expected");

    const QString plain = u"see http://a.example or me@a.example"_s;
    const QString linked = html(u"see <a:http://a.example> or <m:me@a.example>"_s);
    const QVariantMap customText{{u"cust01Name"_s, u"text"_s},
                                 {u"cust01LinkOpen01"_s, u"("_s},
                                 {u"cust01LinkOpen02"_s, u"|"_s},
                                 {u"cust01LinkClose01"_s, u")"_s}};
    QVariantMap customHtml = customText;
    customHtml[u"cust01Name"_s] = u"html"_s;
    // A custom template saved before dialects had an e-mail form: its five keys only.
    const QVariantMap customBb{{u"cust03Name"_s, u"bb"_s},
                               {u"cust03LinkOpen01"_s, u"[url="_s},
                               {u"cust03LinkOpen02"_s, u"]"_s},
                               {u"cust03LinkClose01"_s, u"[/url]"_s},
                               {u"cust03MailCall01"_s, u"mailto:"_s}};
    QVariantMap customMail = customBb;
    customMail[u"cust03MailOpen01"_s] = u"[mail "_s;
    customMail[u"cust03MailOpen02"_s] = u"]"_s;
    customMail[u"cust03MailClose01"_s] = u"[/mail]"_s;

    QTest::newRow("html") << QVariantMap() << u"html"_s << linked;
    QTest::newRow("ubb") << QVariantMap() << u"ubb"_s
                         << u"see [url=http://a.example]http://a.example[/url] or "
                            u"[email=me@a.example]me@a.example[/email]"_s;
    QTest::newRow("row text") << QVariantMap() << u"text"_s << plain;
    QTest::newRow("no row selected") << QVariantMap() << QString() << plain;
    QTest::newRow("names compare case") << QVariantMap() << u"HTML"_s << plain;
    QTest::newRow("custom slot named text leaves row text plain")
        << customText << u"text"_s << plain;
    QTest::newRow("built-in html wins over a custom html") << customHtml << u"html"_s << linked;
    QTest::newRow("built-in piece stored empty")
        << QVariantMap{{u"ubbLinkOpen02"_s, QString()}} << u"ubb"_s
        << u"see [url=http://a.examplehttp://a.example[/url] or "
           u"[email=me@a.example]me@a.example[/email]"_s;
    QTest::newRow("ubb e-mail form stored empty")
        << QVariantMap{{u"ubbMailOpen01"_s, QString()},
                       {u"ubbMailOpen02"_s, QString()},
                       {u"ubbMailClose01"_s, QString()}}
        << u"ubb"_s
        << u"see [url=http://a.example]http://a.example[/url] or "
           u"[url=mailto:me@a.example]me@a.example[/url]"_s;
    QTest::newRow("custom template stored without an e-mail form")
        << customBb << u"bb"_s
        << u"see [url=http://a.example]http://a.example[/url] or "
           u"[url=mailto:me@a.example]me@a.example[/url]"_s;
    QTest::newRow("custom template with an e-mail form")
        << customMail << u"bb"_s
        << u"see [url=http://a.example]http://a.example[/url] or "
           u"[mail me@a.example]me@a.example[/mail]"_s;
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

    QCOMPARE(ConvertMessage(u"see http://a.example or me@a.example"_s, dialect, store), expected);
}

void TestLinkify::outgoingMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<QString>("expected");

    QTest::newRow("row text") << u"hi"_s << u"text"_s << u"hi\r\n\r\n"_s;
    QTest::newRow("address at the end of the message")
        << u"see http://a.example"_s << u"html"_s << html(u"see <a:http://a.example>\r\n\r\n"_s);
    QTest::newRow("e-mail address at the end of the message")
        << u"me@a.example"_s << u"html"_s << html(u"<m:me@a.example>\r\n\r\n"_s);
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
// exactly as the plain conversion of the tests writes them.
void TestLinkify::matchesStepByStepConversion()
{
    // Pieces that make up addresses, and pieces that start, end or cut them.
    const QStringList wordPieces{u"a"_s,      u"bc"_s,     u"x.example"_s,  u"."_s,
                                 u"'"_s,      u"http"_s,   u"s"_s,          u"\u017f"_s,
                                 u"\u00e9"_s, u"\u0436"_s, u"\U0001F600"_s, u"w"_s,
                                 u"7"_s,      u"\u0301"_s, u"\U00020000"_s};
    const QStringList trickyPieces{
        u"http://"_s, u"HTTP://"_s, u"hTtPs://"_s, u"https://"_s, u"://"_s,    u"@"_s,
        u"@"_s,       u"@"_s,       u" "_s,        u"\t"_s,       u"\r"_s,     u"\n"_s,
        u"\r\n"_s,    u"\u00a0"_s,  u"\u3000"_s,   u"\u2028"_s,   u"."_s,      u","_s,
        u"?"_s,       u"!"_s,       u":"_s,        u";"_s,        u"_"_s,      u"*"_s,
        u"~"_s,       u"#"_s,       u"$"_s,        u"+"_s,        u"|"_s,      u"^"_s,
        u"`"_s,       u"\\"_s,      u"-"_s,        u"/"_s,        u"<"_s,      u">"_s,
        u"("_s,       u")"_s,       u"["_s,        u"]"_s,        u"{"_s,      u"}"_s,
        u"'"_s,       u"\""_s,      u"\u00bb"_s,   u"\u201d"_s,   u"\u2019"_s, u"\u3002"_s,
        u"\u203a"_s,  u"\uff0c"_s,  u"\uff09"_s,   u"www."_s,     u"www."_s,   u"WwW."_s,
        u"www"_s};
    const QStringList templatePieces{QString(), QString(),    u"<a href='"_s, u"'>"_s,
                                     u"</a>"_s, u"mailto:"_s, u"@"_s,         u" "_s,
                                     u"\r\n"_s, u"http://"_s, u"."_s,         u"["_s};
    const QList<MarkupTemplate> fixedTemplates{Html, Ubb, Ezboard, Empty};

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
            text += pick(random.bounded(2) == 0 ? wordPieces : trickyPieces);

        MarkupTemplate markup;
        if (random.bounded(2) == 0) {
            markup = fixedTemplates.at(random.bounded(qsizetype(fixedTemplates.size())));
        } else {
            markup.LinkOpen01 = pick(templatePieces);
            markup.LinkOpen02 = pick(templatePieces);
            markup.LinkClose01 = pick(templatePieces);
            markup.MailCall01 = pick(templatePieces);
            // Half of them with an e-mail form, some of whose pieces may be empty.
            if (random.bounded(2) == 0) {
                markup.MailOpen01 = pick(templatePieces);
                markup.MailOpen02 = pick(templatePieces);
                markup.MailClose01 = pick(templatePieces);
            }
        }

        const QString expected = LinkifyReference(text, markup);
        const QString actual = ConvertWithTemplate(text, markup);
        if (actual != expected) {
            const QString report =
                u"seed %1, case %2\n  text:     %3\n  pieces:   %4 %5 %6 %7\n"
                u"  e-mail:   %8 %9 %10\n  expected: %11\n  actual:   %12"_s.arg(seed)
                    .arg(i)
                    .arg(escaped(text), escaped(markup.LinkOpen01), escaped(markup.LinkOpen02),
                         escaped(markup.LinkClose01), escaped(markup.MailCall01),
                         escaped(markup.MailOpen01), escaped(markup.MailOpen02),
                         escaped(markup.MailClose01), escaped(expected))
                    .arg(escaped(actual));
            QFAIL(qPrintable(report));
        }
    }
}

QTEST_GUILESS_MAIN(TestLinkify)
#include "tst_linkify.moc"
