#include "common/settingsstore.h"
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"
#include "spelling/spellhighlighter.h"
#include "spelling/spellingmenus.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QAbstractTextDocumentLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {
// A small English dictionary (hello, world, forum(s), message(s), don't, ...) and a German one.
const QString TestDictionaries = QStringLiteral(KELVADIN_TEST_DATA "/spelling");

// Underlined ranges as "start+length", in the document's positions.
using Ranges = QStringList;

Ranges underlinedRanges(const QTextDocument &document)
{
    Ranges ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
                ranges.append(
                    QStringLiteral("%1+%2").arg(block.position() + range.start).arg(range.length));
        }
    }
    return ranges;
}

// A message box with its spelling check, on a temporary data folder and settings file.
class SpellingFixture
{
public:
    explicit SpellingFixture(const QString &dictionaries = TestDictionaries,
                             const QString &locale = QStringLiteral("en_US"))
        : settings(temp.settingsPath()), checker(dictionaries, temp.folder(), settings, prompts,
                                                 QStringLiteral("Kelvadin"), locale),
          highlighter(new SpellHighlighter(checker, editor.document()))
    {}

    // Sets the text and waits until every line has been checked.
    bool show(const QString &text)
    {
        editor.setPlainText(text);
        return settled();
    }

    bool settled()
    {
        // Qt formats a newly attached document from the event loop; the slices follow.
        QCoreApplication::processEvents();
        return QTest::qWaitFor([this] { return !highlighter->isChecking(); }, 10000);
    }

    Ranges underlined() const { return underlinedRanges(*editor.document()); }

    // The context menu the editor would show for a click at the text position.
    std::unique_ptr<QMenu> contextMenuAt(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Copy"));
        AddSpellingEntries(menu.get(), &editor, editor.cursorRect(cursor).center(), checker);
        return menu;
    }

    TempAppFolder temp;
    SettingsStore settings;
    RecordingPrompts prompts;
    SpellChecker checker;
    QPlainTextEdit editor;
    SpellHighlighter *highlighter;
};

QStringList captions(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}
} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void underlinesUnknownWords_data();
    void underlinesUnknownWords();
    void typingChecksTheChangedLine();
    void largeTextIsCheckedInSlices();
    void suggestionsReplaceTheWord();
    void personalWordListRoundTrip();
    void ignoreLastsForTheSession();
    void languageMenuStoresTheChoice();
    void withoutDictionaryNothingIsChecked();
    void chosenDictionary_data();
    void chosenDictionary();
};

void TestSpelling::underlinesUnknownWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("expected");

    QTest::newRow("known words") << "Hello world" << Ranges{};
    QTest::newRow("unknown words") << "Helo wrold now" << Ranges{"0+4", "5+5"};
    QTest::newRow("second line") << "hello\nsee wrod" << Ranges{"10+4"};
    QTest::newRow("apostrophe inside a word") << "don't dont" << Ranges{"6+4"};
    QTest::newRow("quotes around a word") << "'hello' \"wrod\"" << Ranges{"9+4"};
    QTest::newRow("hyphen separates words") << "well-known wel-known" << Ranges{"11+3"};
    QTest::newRow("suffix from the affix file") << "forums messages forumz" << Ranges{"16+6"};
    QTest::newRow("web address") << "see http://exampel.com/wrod?q=helo now" << Ranges{};
    QTest::newRow("www address") << "see www.exampel.com/wrod now" << Ranges{};
    QTest::newRow("e-mail address") << "mail me at jhon.doe@exampel.com now" << Ranges{};
    QTest::newRow("mailto address") << "mailto:jhon@exampel.com" << Ranges{};
    QTest::newRow("BBCode tags") << "[b]helo[/b] [url=http://x.y/wrod]link[/url]" << Ranges{"3+4"};
    QTest::newRow("BBCode quote with a name") << "[quote=\"Jhon Smiht\"]hello[/quote]" << Ranges{};
    QTest::newRow("HTML tags") << "<a href=\"x.html\" class=\"lnik\">wrod</a>" << Ranges{"30+4"};
    QTest::newRow("HTML comment") << "<!-- wrod --> hello" << Ranges{};
    QTest::newRow("words with digits") << "abc123 4you mp3 wrod" << Ranges{"16+4"};
    QTest::newRow("non-ASCII word") << "hello wörld" << Ranges{"6+5"};
    QTest::newRow("empty") << "" << Ranges{};
}

void TestSpelling::underlinesUnknownWords()
{
    QFETCH(QString, text);
    QFETCH(Ranges, expected);
    SpellingFixture f;
    QVERIFY(f.show(text));
    QCOMPARE(f.underlined(), expected);
}

void TestSpelling::typingChecksTheChangedLine()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("hello\nworld")));
    QTextCursor cursor(f.editor.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" wrod"));
    // Checked at once, without the event loop.
    QCOMPARE(f.underlined(), Ranges{"12+4"});
    cursor.insertText(QStringLiteral("l"));
    QCOMPARE(f.underlined(), Ranges{"12+5"});
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, 6);
    cursor.insertText(QStringLiteral(" message"));
    QCOMPARE(f.underlined(), Ranges{});
}

void TestSpelling::largeTextIsCheckedInSlices()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("hello")));
    const QString line = QStringLiteral("hello world forum message see now wrod\n");
    QString text;
    while (text.size() < 1'000'000)
        text += line;
    text += QStringLiteral("lastwrod");

    f.editor.setPlainText(text);
    // Nothing was checked while the text was set: the window went on at once.
    QVERIFY(f.highlighter->isChecking());
    QCOMPARE(f.editor.document()->lastBlock().layout()->formats().size(), 0);

    QVERIFY(f.settled());
    const Ranges underlined = f.underlined();
    QCOMPARE(underlined.size(), text.count(QStringLiteral("wrod")));
    QCOMPARE(underlined.last(), QStringLiteral("%1+8").arg(text.size() - 8));
}

void TestSpelling::suggestionsReplaceTheWord()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("hello helo  forum")));
    const std::unique_ptr<QMenu> menu = f.contextMenuAt(7);
    const QStringList entries = captions(*menu);
    QVERIFY2(entries.size() >= 5, qPrintable(entries.join(u',')));
    QCOMPARE(entries.first(), QStringLiteral("hello"));
    const qsizetype suggestions = entries.indexOf(QStringLiteral("-"));
    QVERIFY(suggestions >= 1 && suggestions <= SpellChecker::MostSuggestions);
    QCOMPARE(entries.mid(suggestions),
             (QStringList{"-", "Add to dictionary", "Ignore", "-", "Copy"}));

    menu->actions().first()->trigger();
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("hello hello  forum"));

    // A known word, or a click beside any word, gets only the editor's own entries.
    QCOMPARE(captions(*f.contextMenuAt(14)), QStringList{"Copy"});
    QCOMPARE(captions(*f.contextMenuAt(12)), QStringList{"Copy"});
}

void TestSpelling::personalWordListRoundTrip()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("Kelvadin posts to Fórum")));
    QCOMPARE(f.underlined(), (Ranges{"0+8", "9+5", "15+2", "18+5"}));

    f.contextMenuAt(2)->findChild<QAction *>(QStringLiteral("addToDictionary"))->trigger();
    f.contextMenuAt(20)->findChild<QAction *>(QStringLiteral("addToDictionary"))->trigger();
    QVERIFY(f.settled());
    QCOMPARE(f.underlined(), (Ranges{"9+5", "15+2"}));
    QCOMPARE(f.temp.readBytes(QStringLiteral("words.txt")),
             QByteArray("Kelvadin\r\n\r\nF\xc3\xb3rum\r\n\r\n"));

    // The next start reads the list back.
    SpellChecker again(TestDictionaries, f.temp.folder(), f.settings, f.prompts,
                       QStringLiteral("Kelvadin"), QStringLiteral("en_US"));
    QVERIFY(!again.isMisspelled(QStringLiteral("Kelvadin")));
    QVERIFY(!again.isMisspelled(QStringLiteral("Fórum")));
    QVERIFY(again.isMisspelled(QStringLiteral("posts")));

    // A list that cannot be written is told, and the word stays unknown.
    QVERIFY(QDir(f.temp.folder().path()).remove(QStringLiteral("words.txt")));
    QVERIFY(QDir(f.temp.folder().path()).mkdir(QStringLiteral("words.txt")));
    again.addToPersonalWords(QStringLiteral("posts"));
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY(f.prompts.calls().first().text.startsWith(
        QStringLiteral("The word could not be added to your word list")));
    QVERIFY(again.isMisspelled(QStringLiteral("posts")));
}

void TestSpelling::ignoreLastsForTheSession()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("wrod and wrod")));
    f.contextMenuAt(1)->findChild<QAction *>(QStringLiteral("ignoreWord"))->trigger();
    QVERIFY(f.settled());
    QCOMPARE(f.underlined(), Ranges{"5+3"});
    QVERIFY(!f.temp.folder().path().isEmpty());
    QVERIFY(!QFile::exists(f.temp.filePath(QStringLiteral("words.txt"))));
}

void TestSpelling::languageMenuStoresTheChoice()
{
    SpellingFixture f;
    QVERIFY(f.show(QStringLiteral("hallo welt hello")));
    QMenu menu;
    FillLanguageMenu(&menu, f.checker);
    QCOMPARE(captions(menu),
             (QStringList{"&Off", "-", "German (Germany)", "English (United States)"}));
    auto *english = menu.findChild<QAction *>(QStringLiteral("spellingLanguage(en_US)"));
    QVERIFY(english->isChecked());

    menu.findChild<QAction *>(QStringLiteral("spellingLanguage(de_DE)"))->trigger();
    QVERIFY(f.settled());
    QCOMPARE(f.underlined(), Ranges{"11+5"});
    QCOMPARE(f.settings.value(QStringLiteral("Settings"), QStringLiteral("spellingLanguage"), {}),
             QStringLiteral("de_DE"));
    QVERIFY(!english->isChecked());

    menu.findChild<QAction *>(QStringLiteral("spellingLanguage(off)"))->trigger();
    QVERIFY(f.settled());
    QCOMPARE(f.underlined(), Ranges{});
    QCOMPARE(captions(*f.contextMenuAt(1)), QStringList{"Copy"});

    // The choice is what the next start checks with, whatever the locale.
    SpellChecker again(TestDictionaries, f.temp.folder(), f.settings, f.prompts,
                       QStringLiteral("Kelvadin"), QStringLiteral("de_DE"));
    QCOMPARE(again.language(), SpellingOff);
    QVERIFY(!again.isChecking());
}

void TestSpelling::withoutDictionaryNothingIsChecked()
{
    const QTemporaryDir noDictionaries;
    SpellingFixture f(noDictionaries.path());
    QVERIFY(f.show(QStringLiteral("Helo wrold")));
    QCOMPARE(f.underlined(), Ranges{});
    QCOMPARE(captions(*f.contextMenuAt(1)), QStringList{"Copy"});
    QMenu menu;
    FillLanguageMenu(&menu, f.checker);
    QCOMPARE(captions(menu), QStringList{"No dictionary installed"});
    QVERIFY(!menu.actions().first()->isEnabled());
    // Typing still works as in any text box.
    QTextCursor(f.editor.document()).insertText(QStringLiteral("x"));
    QCOMPARE(f.editor.toPlainText(), QStringLiteral("xHelo wrold"));
}

void TestSpelling::chosenDictionary_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QStringList some{"de_AT", "de_DE", "en_GB", "en_US", "fr_FR"};
    QTest::newRow("the locale's own") << some << ""
                                      << "en_GB"
                                      << "en_GB";
    QTest::newRow("locale with encoding") << some << ""
                                          << "fr_FR.UTF-8"
                                          << "fr_FR";
    QTest::newRow("same language, its own country first") << some << ""
                                                          << "de_CH"
                                                          << "de_DE";
    QTest::newRow("same language, another country") << QStringList{"fr_CA"} << ""
                                                    << "fr_FR"
                                                    << "fr_CA";
    QTest::newRow("C locale speaks English") << some << ""
                                             << "C"
                                             << "en_US";
    QTest::newRow("no dictionary for the locale") << some << ""
                                                  << "ja_JP"
                                                  << "";
    QTest::newRow("stored choice wins") << some << "fr_FR"
                                        << "en_US"
                                        << "fr_FR";
    QTest::newRow("stored off") << some << "off"
                                << "en_US"
                                << "off";
    QTest::newRow("stored choice removed") << some << "it_IT"
                                           << "en_US"
                                           << "en_US";
    QTest::newRow("nothing installed") << QStringList{} << ""
                                       << "en_US"
                                       << "";
}

void TestSpelling::chosenDictionary()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, stored);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(ChosenDictionary(installed, stored, locale), expected);
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
