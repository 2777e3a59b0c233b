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
    void buildsSearchKey_data();
    void buildsSearchKey();
    void findsKeyOnPage_data();
    void findsKeyOnPage();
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

void TestPostingFormScan::buildsSearchKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one line") << "Hello all"
                              << "Hello all";
    QTest::newRow("cut at CR LF") << "First line\r\nsecond\r\n\r\n"
                                  << "First line";
    QTest::newRow("cut at a lone LF before a later CR") << "ab\ncd\ref"
                                                        << "ab";
    QTest::newRow("word, space and a tag") << "see <a href='x'>x</a>"
                                           << "see ";
    QTest::newRow("leading tag kept up to the line break")
        << "<a href='http://a.example'>http://a.example</a>\nmore"
        << "<a href='http://a.example'>http://a.example</a>";
    // Only the LF of a leading CR LF cuts.
    QTest::newRow("line break as first character") << "\r\nHello\r\nthere"
                                                   << "\r";
}

void TestPostingFormScan::buildsSearchKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(AutoWatchSearchKey(text), key);
}

void TestPostingFormScan::findsKeyOnPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");

    QTest::newRow("same case") << "<body><p>Hello all</p></body>"
                               << "Hello all" << true;
    QTest::newRow("other case") << "<body><p>HELLO ALL</p></body>"
                                << "hello All" << true;
    QTest::newRow("absent") << "<body><p>Goodbye</p></body>"
                            << "Hello" << false;
    QTest::newRow("empty key on an empty page") << ""
                                                << "" << true;
}

void TestPostingFormScan::findsKeyOnPage()
{
    QFETCH(QString, page);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QCOMPARE(PageShowsKey(page, key), found);
}

QTEST_GUILESS_MAIN(TestPostingFormScan)
#include "tst_postingformscan.moc"
