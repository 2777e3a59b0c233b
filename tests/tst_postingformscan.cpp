#include "browser/autowatchkey.h"
#include "browser/postingformscan.h"
#include "common/textfile.h"

#include <QTest>

using Positions = QList<FormFieldPosition>;

namespace QTest {
template <> char *toString(const FormFieldPosition &position)
{
    const QByteArray text =
        QByteArray::number(position.form) + ',' + QByteArray::number(position.field);
    return qstrdup(text.constData());
}
} // namespace QTest

class TestPostingFormScan : public QObject
{
    Q_OBJECT

private slots:
    void preparesMarkup_data();
    void preparesMarkup();
    void findsMessageFields_data();
    void findsMessageFields();
    void buildsAutoWatchKey_data();
    void buildsAutoWatchKey();
    void findsKeyOnRenderedPage_data();
    void findsKeyOnRenderedPage();
    void keyBeforeAnyInsertMatchesEveryPage();
};

void TestPostingFormScan::preparesMarkup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("prepared");

    QTest::newRow("form, inputs and text area each start a line")
        << "<body><form action=\"post\"><input name=\"s\"><textarea></textarea></form></body>"
        << "<body>\r\n<form\r\n action=\"post\">\r\n<input name=\"s\">\r\n<textarea></textarea>"
           "\r\n</form>\r\n></body>";
    QTest::newRow("upper-case tags are written in lower case")
        << "<BODY><FORM><INPUT TYPE=\"text\"><TEXTAREA></TEXTAREA></FORM></BODY>"
        << "<BODY>\r\n<form\r\n>\r\n<input TYPE=\"text\">\r\n<textarea></TEXTAREA>\r\n</form>\r\n>"
           "</BODY>";
    QTest::newRow("input without attributes")
        << "<form><input><input/></form>"
        << "\r\n<form\r\n>\r\n<input>\r\n<input/>\r\n</form>\r\n>";
    QTest::newRow("tags in attribute values, comments and scripts stay")
        << "<div title=\"<form><input>\"><!-- <textarea> --><script>'<form><input '</script></div>"
        << "<div title=\"<form><input>\"><!-- <textarea> --><script>'<form><input '</script></div>";
    QTest::newRow("template and noscript content stays")
        << "<template><form><textarea></textarea></form></template>"
           "<noscript><input name=\"js\"></noscript><input>"
        << "<template><form><textarea></textarea></form></template>"
           "<noscript><input name=\"js\"></noscript>\r\n<input>";
    QTest::newRow("elements whose names begin like a field")
        << "<form-row><input-group></input-group></form-row><formx>"
        << "<form-row><input-group></input-group></form-row><formx>";
    QTest::newRow("carriage returns of the markup become line feeds")
        << "<p title=\"a\r<input\">b\r\nc</p>"
        << "<p title=\"a\n<input\">b\n\nc</p>";
    QTest::newRow("unclosed script runs to the end") << "<script><form>"
                                                     << "<script><form>";
}

void TestPostingFormScan::preparesMarkup()
{
    QFETCH(QString, markup);
    QFETCH(QString, prepared);
    QCOMPARE(PreparePostingMarkup(markup), prepared);
}

void TestPostingFormScan::findsMessageFields_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<Positions>("fields");

    QTest::newRow("only form with hidden and button inputs before the text area")
        << "<body><form><input type=\"hidden\" name=\"sid\"><input type=\"submit\">"
           "<textarea name=\"message\"></textarea></form></body>"
        << Positions{{0, 2}};
    QTest::newRow("search form before the posting form")
        << "<form><input name=\"q\"></form><form><input name=\"subject\"><textarea></textarea>"
           "</form>"
        << Positions{{1, 1}};
    QTest::newRow("select list, fieldset and button are not counted")
        << "<form><input name=\"subject\"><select><option>a</option></select><fieldset>"
           "<button>b</button><input></fieldset><textarea></textarea></form>"
        << Positions{{0, 2}};
    QTest::newRow("two text areas in one form, then one in another")
        << "<form><textarea></textarea><input><textarea></textarea></form>"
           "<form><textarea></textarea></form>"
        << Positions{{0, 0}, {0, 2}, {1, 0}};
    QTest::newRow("no form") << "<body><textarea></textarea><input></body>" << Positions{};
    QTest::newRow("forms without a text area")
        << "<form><input></form><form><select></select></form>" << Positions{};
    QTest::newRow("text area outside the forms")
        << "<form><input></form><textarea></textarea>" << Positions{};
    QTest::newRow("words and attributes naming a text area")
        << "<form><input name=\"textarea_mode\"><label class=\"textarea-label\">textarea</label>"
           "<textarea></textarea></form>"
        << Positions{{0, 1}};
    QTest::newRow("fields in a template or noscript are not the form's")
        << "<form><template><input><textarea></textarea></template><noscript><input></noscript>"
           "<input><textarea></textarea></form>"
        << Positions{{0, 1}};
    QTest::newRow("nested form counts its own fields")
        << "<form><input><form><textarea></textarea></form><input><textarea></textarea></form>"
        << Positions{{1, 0}, {0, 2}};
    QTest::newRow("upper-case tags")
        << "<FORM><INPUT><TEXTAREA></TEXTAREA></FORM>" << Positions{{0, 1}};
}

void TestPostingFormScan::findsMessageFields()
{
    QFETCH(QString, markup);
    QFETCH(Positions, fields);
    // As the lines come back from the scratch file.
    QCOMPARE(FindMessageFields(SplitLines(PreparePostingMarkup(markup) + CrLf)), fields);
}

void TestPostingFormScan::buildsAutoWatchKey_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("plain words, letter case folded")
        << "Hello All, see you" << QStringList{"hello", "all", "see", "you"};
    QTest::newRow("the longest run between addresses")
        << "Hi http://a.example/x?y=1&z=2 is the page (https://b.example) me@c.example ok"
        << QStringList{"is", "the", "page"};
    QTest::newRow("leading line break and tags")
        << "\r\n<b>Bold</b> words here [url=http://a.example]link text[/url]"
        << QStringList{"words", "here"};
    QTest::newRow("smileys and entities split runs")
        << "Great :) news ;-) for all :D of us &amp; you :lol: there"
        << QStringList{"great", "news", "for", "all"};
    QTest::newRow("numbered list markers left out")
        << "1. first item\n2) second item" << QStringList{"first", "item"};
    QTest::newRow("at most twelve words")
        << "one two three four five six seven eight nine ten eleven twelve thirteen"
        << QStringList{"one",   "two",   "three", "four", "five",   "six",
                       "seven", "eight", "nine",  "ten",  "eleven", "twelve"};
    QTest::newRow("only line breaks and spaces") << "\r\n \r\n  " << QStringList{};
    QTest::newRow("only an address") << "https://forum.example/t/1?p=2#p2" << QStringList{};
    QTest::newRow("only a www address and an e-mail address")
        << "www.example.org/faq me@example.org" << QStringList{};
}

void TestPostingFormScan::buildsAutoWatchKey()
{
    QFETCH(QString, message);
    QFETCH(QStringList, words);
    const AutoWatchKey key = AutoWatchKey::fromMessage(message);
    QCOMPARE(key.words(), words);
    QVERIFY(!key.matchesEveryPage());
}

// Pages as the browser renders a thread's text: the forum has turned addresses into link texts,
// shortened in the middle, smileys into pictures, escaped markup and collapsed line breaks.
void TestPostingFormScan::findsKeyOnRenderedPage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("shown");

    const QString thread = QStringLiteral("Forum index\nRe: Welcome\nPosted by alice\n");
    QTest::newRow("links first, shortened link text on the page")
        << "https://forum.example/viewtopic.php?f=2&t=14 is where the answer stands"
        << thread + "https://forum.example/viewtop ... f=2&t=14 is where the\nanswer stands\nQuote"
        << true;
    QTest::newRow("smiley replaced by a picture")
        << "Thanks for the help :) it works now" << thread + "Thanks for the help  it works now"
        << true;
    QTest::newRow("ampersand and less-than shown escaped")
        << "Tom & Jerry <3 cheese & crackers" << thread + "Tom & Jerry <3 cheese & crackers"
        << true;
    QTest::newRow("leading line break, line breaks collapsed")
        << "\r\nFirst line\r\nsecond line\r\n\r\n"
        << thread + "first line second line" << true;
    QTest::newRow("letter case and punctuation differ")
        << "Hello, everyone!" << thread + "HELLO everyone." << true;
    QTest::newRow("ubb markup the user typed rendered as formatting")
        << "This is [b]really[/b] important to know" << thread + "This is really important to know"
        << true;
    QTest::newRow("another thread's page")
        << "Thanks for the help :) it works now" << thread + "Nobody has answered yet" << false;
    QTest::newRow("words only as parts of longer words")
        << "the cat" << thread + "theocratic catalogue" << false;
    QTest::newRow("only an address never matches")
        << "https://forum.example/t/1" << thread + "https://forum.example/t/1" << false;
    QTest::newRow("a leading line break never matches every page") << "\r\n" << thread << false;
    QTest::newRow("empty page") << "Hello"
                                << "" << false;
}

void TestPostingFormScan::findsKeyOnRenderedPage()
{
    QFETCH(QString, message);
    QFETCH(QString, page);
    QFETCH(bool, shown);
    QCOMPARE(AutoWatchKey::fromMessage(message).isShownIn(page), shown);
}

void TestPostingFormScan::keyBeforeAnyInsertMatchesEveryPage()
{
    const AutoWatchKey key;
    QVERIFY(key.matchesEveryPage());
    QVERIFY(key.isShownIn(QString()));
    QVERIFY(key.isShownIn(QStringLiteral("any page")));
}

QTEST_GUILESS_MAIN(TestPostingFormScan)
#include "tst_postingformscan.moc"
