#include "appearance/rtfreader.h"

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {
QByteArray rtf(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\fmodern "
           "Courier New;}}{\\colortbl ;\\red200\\green0\\blue0;}\\f0\\fs20 " +
           body + "}";
}

// The text of the first fragment that holds the given text, with its format.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
        }
    }
    return {};
}

QTextBlock blockOf(const QTextDocument &document, const QString &text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}
} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTextAndFormats_data();
    void readsTextAndFormats();
    void damagedInputFinishes_data();
    void damagedInputFinishes();
    void overlongParagraphKeepsItsText_data();
    void overlongParagraphKeepsItsText();
    void shippedHelpFileRenders();
};

void TestRtfReader::readsTextAndFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("plainText");
    QTest::addColumn<QString>("probe");  // text whose format or block is checked
    QTest::addColumn<QString>("aspect"); // what is checked of it

    QTest::newRow("plain paragraphs") << QByteArray("one\\par two\\par") << "one\ntwo\n"
                                      << "two"
                                      << "plain";
    QTest::newRow("bold run") << QByteArray("a {\\b bold} b") << "a bold b"
                              << "bold"
                              << "bold";
    QTest::newRow("bold switched off") << QByteArray("\\b x \\b0 y") << "x y"
                                       << "y"
                                       << "plain";
    QTest::newRow("italic and underline") << QByteArray("{\\i\\ul both}") << "both"
                                          << "both"
                                          << "italic underline";
    QTest::newRow("size in half points") << QByteArray("{\\fs36 big}") << "big"
                                         << "big"
                                         << "18pt";
    QTest::newRow("font from the table") << QByteArray("{\\f1 code}") << "code"
                                         << "code"
                                         << "Courier New";
    QTest::newRow("colour from the table") << QByteArray("{\\cf1 red}") << "red"
                                           << "red"
                                           << "#c80000";
    QTest::newRow("centred paragraph") << QByteArray("\\pard\\qc middle\\par") << "middle\n"
                                       << "middle"
                                       << "centre";
    QTest::newRow("right-aligned paragraph")
        << QByteArray("\\pard\\qr right\\par\\pard left\\par") << "right\nleft\n"
        << "left"
        << "left";
    QTest::newRow("left indent in twips") << QByteArray("\\pard\\li600 in\\par") << "in\n"
                                          << "in"
                                          << "indent 40";
    QTest::newRow("bullet paragraph")
        << QByteArray("{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'95}}item\\par\\pard "
                      "after\\par")
        << "item\nafter\n"
        << "item"
        << "bullet";
    QTest::newRow("code page 1252 character") << QByteArray("caf\\'e9 \\'80") << "caf\u00e9 \u20ac"
                                              << "caf"
                                              << "plain";
    QTest::newRow("unicode character with fallback")
        << QByteArray("\\u8364?x \\uc2\\u-3913\\'81\\'82y") << "\u20acx \uf0b7y"
        << "x"
        << "plain";
    QTest::newRow("surrogate pair") << QByteArray("\\u-10179?\\u-8704?") << "\U0001F600"
                                    << "\U0001F600"
                                    << "plain";
    QTest::newRow("escaped braces and backslash") << QByteArray("\\{a\\}\\\\") << "{a}\\"
                                                  << "a"
                                                  << "plain";
    QTest::newRow("hyperlink field")
        << QByteArray("{\\field{\\*\\fldinst{HYPERLINK \"https://a.example/x\"}}"
                      "{\\fldrslt{\\ul the site}}} end")
        << "the site end"
        << "the site"
        << "link https://a.example/x";
    QTest::newRow("skipped destinations")
        << QByteArray("{\\*\\generator Writer;}{\\info{\\title T}}{\\*\\unknown z}shown") << "shown"
        << "shown"
        << "plain";
    QTest::newRow("line break and tab") << QByteArray("a\\line b\\tab c") << "a\u2028b\tc"
                                        << "a"
                                        << "plain";
}

void TestRtfReader::readsTextAndFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, plainText);
    QFETCH(QString, probe);
    QFETCH(QString, aspect);

    QTextDocument document;
    ReadRtf(rtf(body), &document);
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QCOMPARE(text, plainText);

    const QTextCharFormat format = formatOf(document, probe);
    const QTextBlock block = blockOf(document, probe);
    QVERIFY(block.isValid());
    if (aspect == "plain") {
        QCOMPARE(format.fontWeight(), int(QFont::Normal));
        QVERIFY(!format.fontItalic());
        QVERIFY(!format.isAnchor());
    } else if (aspect == "bold") {
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(document, "a ").fontWeight(), int(QFont::Normal));
    } else if (aspect == "italic underline") {
        QVERIFY(format.fontItalic());
        QVERIFY(format.fontUnderline());
    } else if (aspect == "18pt") {
        QCOMPARE(format.fontPointSize(), 18.0);
    } else if (aspect == "Courier New") {
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{"Courier New"});
    } else if (aspect == "#c80000") {
        QCOMPARE(format.foreground().color(), QColor(200, 0, 0));
    } else if (aspect == "centre") {
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
    } else if (aspect == "left") {
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(blockOf(document, "right").blockFormat().alignment(), Qt::AlignRight);
    } else if (aspect == "indent 40") {
        QCOMPARE(block.blockFormat().leftMargin(), 40.0);
    } else if (aspect == "bullet") {
        QVERIFY(block.textList());
        QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDisc);
        QVERIFY(!blockOf(document, "after").textList());
    } else if (aspect.startsWith("link ")) {
        QVERIFY(format.isAnchor());
        QCOMPARE(format.anchorHref(), aspect.mid(5));
        QVERIFY(!formatOf(document, " end").isAnchor());
    } else {
        QFAIL("unknown aspect");
    }
}

void TestRtfReader::damagedInputFinishes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("unbalanced opening braces") << QByteArray("{\\rtf1{{{{{\\b text");
    QTest::newRow("unbalanced closing braces") << QByteArray("}}}}{\\rtf1 a}}}}b}");
    QTest::newRow("100,000-deep nesting")
        << QByteArray(100000, '{') + "deep" + QByteArray(100000, '}');
    QTest::newRow("100,000 unclosed groups") << "{\\rtf1" + QByteArray(100000, '{') + "x";
    QTest::newRow("huge numbers") << QByteArray(
        "{\\rtf1\\fs99999999999999999999 a\\li-99999999999999 b\\u999999999999 "
        "c\\uc99999999\\u65 d\\bin99999999999");
    QTest::newRow("cut \\' at the end") << QByteArray("{\\rtf1 x\\'");
    QTest::newRow("cut \\' with one digit") << QByteArray("{\\rtf1 x\\'4");
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 x\\");
    QTest::newRow("endless control word") << "{\\rtf1\\" + QByteArray(100000, 'a');
    QTest::newRow("lone surrogates") << QByteArray("{\\rtf1\\u-10179 a\\u-8704 b}");
    QTest::newRow("field without result")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"javascript:x\"}}}");

    QByteArray random(1 << 20, Qt::Uninitialized);
    QRandomGenerator generator(20240521);
    for (char &byte : random)
        byte = static_cast<char>(generator.bounded(256));
    QTest::newRow("random bytes") << random;

    // 10 MB of RTF that uses every construct the reader knows, over and over.
    const QByteArray piece = "{\\b bold \\i it\\'e9\\u8364?}{\\field{\\*\\fldinst{HYPERLINK "
                             "\"https://a.example\"}}{\\fldrslt link}}\\pard\\qc\\li200 "
                             "{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt}text\\par\r\n";
    QByteArray large = "{\\rtf1\\ansi{\\fonttbl{\\f0 Verdana;}}{\\colortbl;\\red1\\green2\\blue3;}";
    while (large.size() < 10 * 1000 * 1000)
        large += piece;
    QTest::newRow("10 MB file") << large + "}";
}

void TestRtfReader::damagedInputFinishes()
{
    QFETCH(QByteArray, input);
    QTextDocument document;
    ReadRtf(input, &document);
    // The document is whole: every character can be read back.
    QVERIFY(document.characterCount() >= 1);
    const QString text = document.toPlainText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate())
            QVERIFY(i + 1 < text.size() && text.at(++i).isLowSurrogate());
        else
            QVERIFY(!text.at(i).isLowSurrogate());
    }
}

void TestRtfReader::overlongParagraphKeepsItsText_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<QString>("text");
    QTest::newRow("format runs") << QByteArray("\\b x\\b0 y") << "xy";
    QTest::newRow("line breaks") << QByteArray("x\\line ") << "x\n";
    QTest::newRow("both") << QByteArray("{\\i x}\\line ") << "x\n";
}

void TestRtfReader::overlongParagraphKeepsItsText()
{
    // Qt's layout of a paragraph slows down with its count of format runs and line breaks.
    QFETCH(QByteArray, piece);
    QFETCH(QString, text);
    constexpr int Pieces = 10000;
    QTextDocument document;
    ReadRtf(rtf(piece.repeated(Pieces)), &document);
    QCOMPARE(document.toPlainText(), text.repeated(Pieces));
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int pieces = static_cast<int>(block.text().count(QChar::LineSeparator));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++pieces;
        QVERIFY2(pieces <= 5000, qPrintable(QString::number(pieces)));
    }
}

void TestRtfReader::shippedHelpFileRenders()
{
    QFile file(QStringLiteral(KELVADIN_HELP_RTF));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    ReadRtf(file.readAll(), &document);

    const QStringList headings{"Welcome",
                               "A tour of the main window",
                               "Writing a message",
                               "What becomes a link",
                               "The formats",
                               "Auto-Insert, the Paste buttons, Preview and Copy",
                               "Saved messages",
                               "Your forums and their logins",
                               "Watching threads for new replies",
                               "The browser, No Popups and the separate window",
                               "Your own templates",
                               "Menus and keyboard",
                               "Where your data lives and how to back it up",
                               "Troubleshooting"};
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!headings.contains(block.text()))
            continue;
        const QTextCharFormat format = block.begin().fragment().charFormat();
        if (format.fontWeight() == QFont::Bold && format.fontPointSize() > 12)
            found << block.text();
    }
    QCOMPARE(found, headings);

    const QString text = document.toPlainText();
    for (const char *stray : {"\\", "{", "}", "Verdana", "Courier", "HYPERLINK"})
        QVERIFY2(!text.contains(QLatin1String(stray)), stray);
}

QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
