#include "library/messagesfile.h"
#include "library/savedmessageswindow.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <memory>

// A saved-messages window over messages.txt of a temporary folder.
class WindowFixture
{
public:
    explicit WindowFixture(const QByteArray &file)
    {
        if (!file.isNull())
            temp.writeBytes(DataFile::Messages, file);
        messages =
            std::make_unique<MessagesFile>(temp.folder(), prompts, QStringLiteral("Kelvadin"));
        window = new SavedMessagesWindow(*messages, prompts, QStringLiteral("Kelvadin"));
        loaded = std::make_unique<QSignalSpy>(window.data(), &SavedMessagesWindow::messageLoaded);
    }
    ~WindowFixture() { delete window; }

    // Fills the list and shows the window, as the main window opens it.
    bool open()
    {
        if (!window->LoadMessageList())
            return false;
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    template <typename T> T *control(const QString &name) const
    {
        return window->findChild<T *>(name);
    }
    QListView *list() const { return control<QListView>("List1"); }
    QStringList rows() const
    {
        return static_cast<QStringListModel *>(list()->model())->stringList();
    }
    QPoint rowCenter(int row) const
    {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    void click(int row) const
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    }
    void doubleClick(int row) const
    {
        click(row);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    }
    SavedMessage loadedMessage(int index) const
    {
        return loaded->at(index).at(0).value<SavedMessage>();
    }

    TempAppFolder temp;
    RecordingPrompts prompts;
    std::unique_ptr<MessagesFile> messages;
    QPointer<SavedMessagesWindow> window;
    std::unique_ptr<QSignalSpy> loaded;
};

class TestSavedMessagesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileIsReportedAndWindowStaysHidden();
    void designedMakeUp();
    void clickAndDoubleClick_data();
    void clickAndDoubleClick();
    void deleteButton_data();
    void deleteButton();
    void keysLoadAndDelete();
    void listFollowsSavesWhileOpen();
    void failedDeleteKeepsListAndTellsUser();
};

void TestSavedMessagesWindow::missingFileIsReportedAndWindowStaysHidden()
{
    WindowFixture f{QByteArray()};
    QVERIFY(!f.open());
    QVERIFY(!f.window->isVisible());
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.calls().first().text,
             QStringLiteral("you must first save a message before you can load one"));
    QCOMPARE(f.prompts.calls().first().buttons, Prompts::Buttons::Ok);
}

void TestSavedMessagesWindow::designedMakeUp()
{
    WindowFixture f("a|1\r\n");
    QVERIFY(f.open());
    QCOMPARE(f.window->objectName(), QStringLiteral("Form3"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("load a saved message"));
    const QList<std::pair<const char *, const char *>> captions{
        {"Label2", "Saved Messages"},
        {"Label1(0)", "double-click the message you wish to load:"},
        {"Label1(2)", "click once to view the entire message"},
        {"Label3", "Subject:"}};
    for (const auto &[name, caption] : captions)
        QCOMPARE(f.control<QLabel>(name)->text(), QLatin1String(caption));
    QCOMPARE(f.control<QPushButton>("Command1")->text(), QStringLiteral("delete message"));
    // 15 twips to the pixel at 96 dpi.
    const double pixelsPerTwip = f.window->logicalDpiX() / 1440.0;
    const auto designed = [&](double left, double top, double width, double height) {
        return QRect(qRound(left * pixelsPerTwip), qRound(top * pixelsPerTwip),
                     qRound(width * pixelsPerTwip), qRound(height * pixelsPerTwip));
    };
    QCOMPARE(f.list()->geometry(), designed(0, 960, 7395, 1620));
    QCOMPARE(f.control<QLineEdit>("txtSubject")->geometry(), designed(900, 2640, 6495, 285));
    QCOMPARE(f.control<QPlainTextEdit>("Text1")->geometry(), designed(0, 2940, 7395, 1635));
    // The button keeps its place and grows only as wide as its caption needs.
    const QRect button = f.control<QPushButton>("Command1")->geometry();
    const QRect designedButton = designed(60, 4680, 1395, 795);
    QCOMPARE(button.topLeft(), designedButton.topLeft());
    QCOMPARE(button.height(), designedButton.height());
    QVERIFY(button.width() >= designedButton.width());
    QCOMPARE(f.rows(), QStringList{"a|1"});
}

void TestSavedMessagesWindow::clickAndDoubleClick_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("shownBody");
    QTest::addColumn<QString>("shownSubject");
    QTest::addColumn<bool>("blank");
    QTest::addColumn<SavedMessage>("loaded");

    QTest::newRow("empty row of a new file") << QByteArray("\r\n") << "before"
                                             << "before" << true << SavedMessage{};
    QTest::newRow("subject only") << QByteArray("|Subject only\r\n") << ""
                                  << "Subject only" << true << SavedMessage{};
    QTest::newRow("line without separator")
        << QByteArray("hand written\r\n") << "hand written"
        << "before" << false << SavedMessage{"hand written", "", false};
    QTest::newRow("body with line breaks and subject")
        << QByteArray("Hello[br]see you|Meeting\r\n") << "Hello\nsee you"
        << "Meeting" << false << SavedMessage{"Hello\r\nsee you", "Meeting", true};
    QTest::newRow("Windows-1252 record")
        << QByteArray("caf\xe9|\x80\r\n") << QStringLiteral("caf\u00e9") << QStringLiteral("\u20ac")
        << false << SavedMessage{QStringLiteral("caf\u00e9"), QStringLiteral("\u20ac"), true};
}

void TestSavedMessagesWindow::clickAndDoubleClick()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, shownBody);
    QFETCH(QString, shownSubject);
    QFETCH(bool, blank);
    QFETCH(SavedMessage, loaded);
    WindowFixture f(file);
    QVERIFY(f.open());
    auto *body = f.control<QPlainTextEdit>("Text1");
    auto *subject = f.control<QLineEdit>("txtSubject");
    body->setPlainText("before");
    subject->setText("before");

    f.click(0);
    QCOMPARE(body->toPlainText(), shownBody);
    QCOMPARE(subject->text(), shownSubject);

    f.doubleClick(0);
    QTRY_COMPARE(f.loaded->size() + f.prompts.calls().size(), 1);
    if (blank) {
        QCOMPARE(f.prompts.calls().first().text, QStringLiteral("cannot insert a blank message"));
        QCOMPARE(f.prompts.calls().first().buttons, Prompts::Buttons::Ok);
        return;
    }
    const SavedMessage message = f.loadedMessage(0);
    QCOMPARE(message.body, loaded.body);
    QCOMPARE(message.hasSubject, loaded.hasSubject);
    QCOMPARE(message.subject, loaded.subject);
    QVERIFY(f.window->isVisible());
}

void TestSavedMessagesWindow::deleteButton_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("two identical rows, deleting either removes both")
        << QByteArray("a|1\r\nb|2\r\na|1\r\n") << 2 << QByteArray("b|2\r\n\r\n")
        << QStringList{"b|2", ""};
    QTest::newRow("no row selected removes only empty lines")
        << QByteArray("a|1\r\n\r\nb|2\r\n\r\n") << -1 << QByteArray("a|1\r\nb|2\r\n\r\n")
        << QStringList{"a|1", "b|2", ""};
}

void TestSavedMessagesWindow::deleteButton()
{
    QFETCH(QByteArray, file);
    QFETCH(int, selectedRow);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, rows);
    WindowFixture f(file);
    QVERIFY(f.open());
    if (selectedRow >= 0)
        f.click(selectedRow);
    const QString shown = f.control<QPlainTextEdit>("Text1")->toPlainText();

    f.control<QPushButton>("Command1")->click();
    QCOMPARE(f.temp.readBytes(DataFile::Messages), after);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.control<QPlainTextEdit>("Text1")->toPlainText(), shown);
    QCOMPARE(f.prompts.calls().size(), 0);
}

void TestSavedMessagesWindow::keysLoadAndDelete()
{
    WindowFixture f("a|1\r\nb|2\r\n");
    QVERIFY(f.open());
    QListView *list = f.list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(f.control<QPlainTextEdit>("Text1")->toPlainText(), QStringLiteral("b"));

    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.loaded->size(), 1);
    QCOMPARE(f.loadedMessage(0).body, QStringLiteral("b"));

    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.temp.readBytes(DataFile::Messages), QByteArray("a|1\r\n\r\n"));
    QCOMPARE(f.rows(), (QStringList{"a|1", ""}));
}

void TestSavedMessagesWindow::listFollowsSavesWhileOpen()
{
    WindowFixture f("a|1\r\n");
    QVERIFY(f.open());
    QVERIFY(f.messages->SaveMessage("new", "s"));
    QCOMPARE(f.rows(), (QStringList{"a|1", "new|s"}));
}

void TestSavedMessagesWindow::failedDeleteKeepsListAndTellsUser()
{
    WindowFixture f("a|1\r\nb|2\r\n");
    QVERIFY(f.open());
    f.click(0);
    // A folder in the file's place makes the delete fail.
    QVERIFY(QFile::remove(f.temp.filePath(DataFile::Messages)));
    QVERIFY(QDir(f.temp.folder().path()).mkdir(DataFile::Messages));

    f.control<QPushButton>("Command1")->click();
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY(f.prompts.calls().first().text.startsWith("The message was not deleted."));
    QCOMPARE(f.rows(), (QStringList{"a|1", "b|2"}));
    QVERIFY(f.window->isVisible());
}

QTEST_MAIN(TestSavedMessagesWindow)
#include "tst_savedmessageswindow.moc"
