/*
 * Drives the main window end to end, one fresh MainWindowFixture per test: each test seeds files
 * or settings in the fixture's temporary folder, calls LoadMainWindow, works controls and menu
 * items found by object name, then checks the files, settings and recorded prompts that result. A
 * single browser profile and a single local HTTP server are made in initTestCase and shared by
 * every fixture, which is told the server's port. The fixture's prompts keep a list of calls, so
 * tests count and read prompts instead of answering them. Each data-driven test pairs a _data slot
 * that adds columns and rows with a slot that fetches them by column name.
 */
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "common/settingsstore.h"
#include "formatting/templateeditor.h"
#include "library/savedmessageswindow.h"
#include "shell/defaultmessage.h"
#include "shell/mainwindow.h"
#include "shell/mainwindowlayout.h"
#include "shell/messageeditor.h"
#include "shell/tabstrip.h"
#include "support/localhttpserver.h"
#include "support/mainwindowfixture.h"
#include "support/recordingprompts.h"
#include "support/webenginetestmain.h"
#include "watcher/replywatcher.h"
#include "widgets/longtextbox.h"
#include "widgets/messageboxprompts.h"
#include "widgets/statuspanels.h"
#include "widgets/twips.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

// The forum list holds passwords.
bool onlyOwnerMayRead(const QString &path)
{
    // Every group and other bit, so a file passes only when none of them is set. For example, mode
    // 0644 carries ReadGroup and ReadOther and fails, while 0600 passes.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = QFile::permissions(path);
    // Owner read is also required, so a file whose permission bits are all zero does not count as
    // private.
    return (permissions & others) == 0 && (permissions & QFile::ReadOwner);
}

// The test object owns the shared browser profile and HTTP server; each test slot builds its own
// fixture, so no window state carries from one slot to the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    // Only the folder is kept here; the profile built from it is created in initTestCase, after
    // test mode is switched on.
    explicit TestMainWindow(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void firstStartInEmptyFolder();
    void privateFilesOfAnEarlierRunAreNarrowed();
    void settingsAtStartUp_data();
    void settingsAtStartUp();
    void brandDecidesVisitButtonAndFirstPage_data();
    void brandDecidesVisitButtonAndFirstPage();
    void shutdownWritesListsAndSettings_data();
    void shutdownWritesListsAndSettings();
    void listFilesKeepTheirBytes_data();
    void listFilesKeepTheirBytes();
    void lastMessageIsStoredSoonAfterTypingStops();
    void dataFileThatCannotBeCreatedStopsStartUp();
    void failedForumSaveAtShutdownIsReported();
    void newMessageEmptiesMessageAndSubject();
    void tabStripsSwitchPages();
    void layoutFollowsResizeButNotWhileMinimized();
    void layoutRunsAgainOnShowAndMove();
    void windowComesBackAsItWasLeft_data();
    void windowComesBackAsItWasLeft();
    void lastStatusPanelEndsInsideTheWindow_data();
    void lastStatusPanelEndsInsideTheWindow();
    void previewAndCopyShowConvertedMessage_data();
    void previewAndCopyShowConvertedMessage();
    void longPreviewGoesToAScrollableBoxThatFitsTheScreen();
    void settingsThatCannotBeWrittenAreToldOnce();
    void savedMessageGoesOutAndComesBack();
    void failedSaveKeepsMessageAndTellsUser();
    void removedMessagesFileIsCreatedAgainBySave();
    void templateEditorRebuildsDropDown();
    void postsPageWatchesChecksOpensAndRemoves();
    void scheduledRunListsFailuresOneClickAway();

private:
    // Folder handed to CreateBrowserProfile in initTestCase.
    AppFolder m_profileFolder;
    // Created once in initTestCase and shared by every fixture; deleted in cleanupTestCase.
    QWebEngineProfile *m_profile = nullptr;
    // Shared server; its port reaches both the fixtures and the URLs that the data functions
    // build.
    LocalHttpServer m_server;
};

void TestMainWindow::initTestCase()
{
    // listen picks the port. The data functions run after initTestCase, so m_server.port() is
    // already valid when they build captions and URLs.
    QVERIFY(m_server.listen());
    m_server.setResponse(
        "/", LocalHttpServer::html("<html><title>Home</title><body>home</body></html>"));
    m_server.setResponse(
        "/software/welcome.html",
        LocalHttpServer::html("<html><title>Welcome</title><body>hi</body></html>"));
    // Keeps the engine's files out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    // Made after test mode is on, so the profile's storage paths fall under the test locations. It
    // is parented to this object, but cleanupTestCase deletes it explicitly.
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestMainWindow::cleanupTestCase()
{
    // Deleting a child removes it from its parent, so the parent does not delete it a second time
    // later.
    delete m_profile;
    m_profile = nullptr;
}

// Files that an earlier run left readable by group and others must lose those bits when the window
// loads over them.
void TestMainWindow::privateFilesOfAnEarlierRunAreNarrowed()
{
    MainWindowFixture f(m_profile, m_server.port());
    // Owner read and write plus group and other read, which is exactly what onlyOwnerMayRead
    // rejects.
    const QFile::Permissions open =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const char *name : {"posts2.txt", "messages.txt", "htmltemp.txt"}) {
        // A lone CRLF is what a first start writes, so these stand in for ordinary existing data
        // files.
        QVERIFY(f.temp.writeBytes(QLatin1String(name), "\r\n"));
        QVERIFY(QFile::setPermissions(f.temp.filePath(QLatin1String(name)), open));
    }
    // Permissions are checked only after the load, because the load is what must narrow them.
    QVERIFY(f.create().LoadMainWindow());
    for (const char *name : {"posts2.txt", "messages.txt", "htmltemp.txt"})
        QVERIFY2(onlyOwnerMayRead(f.temp.filePath(QLatin1String(name))), name);
}

void TestMainWindow::firstStartInEmptyFolder()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());

    // A first start creates each data file holding one CRLF rather than leaving it empty.
    for (const char *name :
         {"htmltemp.txt", "messages.txt", "posts.txt", "posts2.txt", "sizes.txt"})
        QCOMPARE(f.temp.readBytes(QLatin1String(name)), QByteArray("\r\n"));
    // The user's words and logins, and the settings that hold the draft, are theirs alone.
    for (const char *name : {"posts2.txt", "messages.txt", "htmltemp.txt"})
        QVERIFY2(onlyOwnerMayRead(f.temp.filePath(QLatin1String(name))), name);
    // sync writes the settings out, so the settings file exists before its permissions are
    // checked.
    QVERIFY(f.settings.sync());
    QVERIFY(onlyOwnerMayRead(f.temp.settingsPath()));
    // Files holding only a blank line load as empty lists.
    for (const char *list : {"lstPosts", "lstPosts2", "lstLogins", "lstSizes", "lstNew"})
        QVERIFY2(f.rows(QLatin1String(list)).isEmpty(), list);

    QCOMPARE(f.control<QLineEdit>("txtSubject")->text(), QStringLiteral("Type Subject Here"));
    const QString message = f.control<MessageEditor>("txtMessage")->text();
    // Pinning the length as well as the text also catches a change to DefaultMessageText itself.
    QCOMPARE(message.size(), 329);
    QCOMPARE(message, DefaultMessageText);
    QVERIFY(message.contains(QStringLiteral("hit the \"Auto-Insert\" button")));
    QVERIFY(message.startsWith("Type your first message here.  \r\n\r\nUse plain-text"));

    // The built-in dialects come in this fixed order. Later tests rely on it, for example row 2
    // being saved under the name "ubb".
    auto *convert = f.control<QComboBox>("cmbConvert");
    QStringList rows;
    for (int i = 0; i < convert->count(); ++i)
        rows << convert->itemText(i);
    QCOMPARE(rows, (QStringList{"text", "html", "ubb", "ezboard"}));
    QCOMPARE(convert->currentIndex(), 0);

    QCOMPARE(window.windowTitle(), QStringLiteral("Kelvadin by Kelvadin Software"));
    // Three panels; later tests address them as panel(1) to panel(3), so they are indexed from 1.
    QCOMPARE(f.control<StatusPanels>("StatusBar1")->panelCount(), 3);
    // The start page shows Frame4 and hides Frame3. tabStripsSwitchPages ties Frame4 to TabStrip2
    // index 1 and Frame3 to index 2.
    QVERIFY(f.control<QFrame>("Frame4")->isVisibleTo(&window));
    QVERIFY(!f.control<QFrame>("Frame3")->isVisibleTo(&window));
    // A clean first start raises no prompt at all.
    QVERIFY(f.prompts.calls().isEmpty());
}

void TestMainWindow::settingsAtStartUp_data()
{
    // Each row seeds keys of the "data" settings section as "key=value" strings, then gives the
    // message, subject and dropdown row the window must show after loading.
    QTest::addColumn<QStringList>("stored"); // key=value pairs of section "data"
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("convertRow");

    const QString dflt = DefaultMessageText;
    const QString subject = QStringLiteral("Type Subject Here");
    // A lastMessage that is blank or only a space falls back to the default message; a real one is
    // kept verbatim, including a non-breaking space, CRLFs and a trailing blank.
    QTest::newRow("lastMessage a single blank")
        << QStringList{"lastMessage= "} << dflt << subject << 0;
    QTest::newRow("lastMessage empty") << QStringList{"lastMessage="} << dflt << subject << 0;
    QTest::newRow("lastMessage stored") << QStringList{"lastMessage=Hi \u00a0there\r\n\r\nbye "}
                                        << "Hi \u00a0there\r\n\r\nbye " << subject << 0;
    QTest::newRow("lastSubject stored empty") << QStringList{"lastSubject="} << dflt << "" << 0;
    QTest::newRow("lastSubject stored")
        << QStringList{"lastSubject=Re: hi"} << dflt << "Re: hi" << 0;
    // With the four built-in rows, 3 is the last valid index and 4 is out of range, so it falls
    // back to 0.
    QTest::newRow("lastConvert in range") << QStringList{"lastConvert=3"} << dflt << subject << 3;
    QTest::newRow("lastConvert beyond the last row")
        << QStringList{"lastConvert=4"} << dflt << subject << 0;
    // The same 4 is valid once a custom template adds a fifth row.
    QTest::newRow("lastConvert row of a custom template")
        << QStringList{"lastConvert=4", "cust02Name=bb"} << dflt << subject << 4;
    QTest::newRow("lastConvert not a number")
        << QStringList{"lastConvert=two"} << dflt << subject << 0;
    QTest::newRow("lastConvert nothing selected")
        << QStringList{"lastConvert=-1"} << dflt << subject << 0;
    // 65538 cut to 16 bits would give 2, a valid row; the expected 0 shows the value is rejected,
    // not truncated.
    QTest::newRow("lastConvert beyond 16 bits")
        << QStringList{"lastConvert=65538"} << dflt << subject << 0;
    // A stored dialect name wins over the stored row. With ubbName empty, ezboard is expected at
    // row 2, one below its built-in row 3.
    QTest::newRow("name of a dialect whose row moved")
        << QStringList{"lastConvert=4", "lastConvertName=ezboard", "cust01Name=bb", "ubbName="}
        << dflt << subject << 2;
    // When the named dialect no longer exists, the stored row 2 is used.
    QTest::newRow("name of a dialect that is gone")
        << QStringList{"lastConvert=2", "lastConvertName=bb"} << dflt << subject << 2;
    // The name wins even when it points at row 0 while the stored row is 3.
    QTest::newRow("name text") << QStringList{"lastConvert=3", "lastConvertName=text"} << dflt
                               << subject << 0;
}

void TestMainWindow::settingsAtStartUp()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, message);
    QFETCH(QString, subject);
    QFETCH(int, convertRow);

    MainWindowFixture f(m_profile, m_server.port());
    {
        // Seeded through the file, as a previous run would have left it.
        SettingsStore previousRun(f.temp.settingsPath());
        // Pairs are split at the first '=', so a value may itself contain '='. Every row here has
        // one; without it, left(-1) and mid(0) would both give the whole string.
        for (const QString &pair : stored) {
            const qsizetype eq = pair.indexOf('=');
            previousRun.setValue("data", pair.left(eq), pair.mid(eq + 1));
        }
    }
    // The seeding store has gone out of scope; this sync makes the fixture's store take in what it
    // left in the file before the window reads settings.
    f.settings.sync();
    QVERIFY(f.create().LoadMainWindow());
    QCOMPARE(f.control<MessageEditor>("txtMessage")->text(), message);
    QCOMPARE(f.control<QLineEdit>("txtSubject")->text(), subject);
    QCOMPARE(f.control<QComboBox>("cmbConvert")->currentIndex(), convertRow);
    // Loading writes lastSubject back, so even rows that stored no subject end with the default
    // subject saved rather than "absent".
    QCOMPARE(f.settings.value("data", "lastSubject", "absent"), subject);
}

void TestMainWindow::brandDecidesVisitButtonAndFirstPage_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("path");
    // The caption includes the server's port because the fixture points the window at the local
    // server.
    const QString visit = QStringLiteral("Visit 127.0.0.1:%1").arg(m_server.port());
    QTest::newRow("own brand") << "Kelvadin" << visit << "/";
    QTest::newRow("advertising brand") << "Quentaro"
                                       << "Advertise Here"
                                       << "/software/welcome.html";
    // A lowercase spelling of the advertising brand does not match, so it gets the own-brand
    // caption and home page.
    QTest::newRow("brand test is case-sensitive") << "quentaro" << visit << "/";
}

void TestMainWindow::brandDecidesVisitButtonAndFirstPage()
{
    QFETCH(QString, product);
    QFETCH(QString, caption);
    QFETCH(QString, path);

    MainWindowFixture f(m_profile, m_server.port(), product);
    MainWindow &window = f.create();
    auto *browser = f.control<BrowserComponent>("WebBrowser1");
    // The spy is made before LoadMainWindow so the first page's DownloadComplete cannot be missed.
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);
    QVERIFY(window.LoadMainWindow());
    QCOMPARE(f.control<QToolButton>("Command1")->text(), caption);
    // Loading the first page is asynchronous; this waits up to 20 seconds for it.
    QVERIFY(completed.wait(20000));
    QCOMPARE(browser->LocationURL(), m_server.url(path).toString());
}

void TestMainWindow::shutdownWritesListsAndSettings_data()
{
    QTest::addColumn<bool>("viaExitMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("File, Exit") << true;
}

void TestMainWindow::shutdownWritesListsAndSettings()
{
    QFETCH(bool, viaExitMenu);
    MainWindowFixture f(m_profile, m_server.port());
    // Records are separated by an empty line. The middle record holds only a space, and lstPosts
    // shows two rows, so blank-only records are dropped on load.
    QVERIFY(f.temp.writeBytes("posts.txt",
                              "http://a.example/1\r\n\r\n \r\nhttp://a.example/2\r\n\r\n"));
    QVERIFY(f.temp.writeBytes("sizes.txt", "100\r\n\r\n200\r\n\r\n"));
    // The second forum record lacks a password field and the closing blank line. lstLogins shows
    // it as "only|", and on save it is written with an empty last field and a full record ending.
    QVERIFY(
        f.temp.writeBytes("posts2.txt", "http://f.example|me|pw\r\n\r\nhttp://g.example|only\r\n"));
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    QCOMPARE(f.rows("lstPosts"), (QStringList{"http://a.example/1", "http://a.example/2"}));
    QCOMPARE(f.rows("lstLogins"), (QStringList{"me|pw", "only|"}));

    // lstPosts shows a proxy model, so the string list underneath is reached through sourceModel
    // and edited directly.
    auto *posts = qobject_cast<QStringListModel *>(
        qobject_cast<QAbstractProxyModel *>(f.control<QListView>("lstPosts")->model())
            ->sourceModel());
    posts->setStringList({"http://a.example/2"});
    // lstSizes is itself a QStringListModel found by name.
    f.control<QStringListModel>("lstSizes")->setStringList({"200"});
    f.control<MessageEditor>("txtMessage")->setText("line one\r\nline two");
    f.control<QComboBox>("cmbConvert")->setCurrentIndex(2);

    window.show();
    // Exactly one end request must be emitted, whichever of the two ways closes the window.
    QSignalSpy ended(&f.life, &ProgramLife::programEndRequested);
    if (viaExitMenu)
        f.menuItem("fileMenuItem(3)")->trigger();
    else
        window.close();
    // Shutdown must raise one end request and hide the window.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!window.isVisible());

    // Only the post left in the list is written, with the same record ending it was read with.
    QCOMPARE(f.temp.readBytes("posts.txt"), QByteArray("http://a.example/2\r\n\r\n"));
    QCOMPARE(f.temp.readBytes("sizes.txt"), QByteArray("200\r\n\r\n"));
    QCOMPARE(f.temp.readBytes("posts2.txt"),
             QByteArray("http://f.example|me|pw\r\n\r\nhttp://g.example|only|\r\n\r\n"));
    // Rewriting the forum file keeps it private to its owner.
    QVERIFY(onlyOwnerMayRead(f.temp.filePath("posts2.txt")));
    SettingsStore reread(f.temp.settingsPath());
    QCOMPARE(reread.value("data", "lastMessage", "absent"), QStringLiteral("line one\r\nline two"));
    // The dropdown is saved both by row and by name, which is what lets a later start find the
    // dialect after rows move.
    QCOMPARE(reread.value("data", "lastConvert", "absent"), QStringLiteral("2"));
    QCOMPARE(reread.value("data", "lastConvertName", "absent"), QStringLiteral("ubb"));
}

void TestMainWindow::listFilesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("posts");
    QTest::addColumn<QByteArray>("forums");
    QTest::newRow("Windows-1252 with undefined bytes")
        << QByteArray("http://a.example/caf\xe9\r\n\r\n")
        << QByteArray("http://f.example|Jos\xe9|p\x81\x8d\x8f\x90\x9d\x80\r\n\r\n");
    QTest::newRow("UTF-8") << QByteArray("http://a.example/caf\xc3\xa9\r\n\r\n")
                           << QByteArray("http://f.example|Jos\xc3\xa9|\xf0\x9f\x98\x80\r\n\r\n");
}

// Each row holds bytes that a load followed by an unchanged save must give back exactly, whichever
// of the two encodings the file uses.
void TestMainWindow::listFilesKeepTheirBytes()
{
    QFETCH(QByteArray, posts);
    QFETCH(QByteArray, forums);
    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.temp.writeBytes("posts.txt", posts));
    QVERIFY(f.temp.writeBytes("posts2.txt", forums));
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // Closing runs the shutdown save even when no list was changed, so this round trip exercises
    // both read and write.
    window.close();
    QCOMPARE(f.temp.readBytes("posts.txt"), posts);
    QCOMPARE(f.temp.readBytes("posts2.txt"), forums);
}

void TestMainWindow::lastMessageIsStoredSoonAfterTypingStops()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    auto *message = f.control<MessageEditor>("txtMessage");
    // The default message is cleared first, so the stored text holds only what is typed.
    message->setText(QString());
    QTest::keyClicks(message, "draft");
    QTest::keyClick(message, Qt::Key_Return);
    QTest::keyClicks(message, "more");
    // Return and Shift+Return are both stored as CRLF, as the expected text shows.
    QTest::keyClick(message, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(message, "end");
    // Nothing triggers a save explicitly; the file is reread on every poll, for up to 10 seconds,
    // until the typed text shows up in it.
    QTRY_COMPARE_WITH_TIMEOUT(SettingsStore(f.temp.settingsPath()).value("data", "lastMessage", ""),
                              QStringLiteral("draft\r\nmore\r\nend"), 10000);
}

void TestMainWindow::dataFileThatCannotBeCreatedStopsStartUp()
{
    MainWindowFixture f(m_profile, m_server.port());
    // A folder named like the data file keeps that file from being created.
    QVERIFY(QDir(f.temp.folder().path()).mkdir("posts.txt"));
    // LoadMainWindow returns false, so start-up stops after the failure.
    QVERIFY(!f.create().LoadMainWindow());
    // One critical prompt that names the file's full path.
    QCOMPARE(f.prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = f.prompts.calls().first();
    QVERIFY2(call.text.contains(f.temp.filePath("posts.txt")), qPrintable(call.text));
    QVERIFY2(call.text.contains("could not be created"), qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Kelvadin"));
    QCOMPARE(call.icon, Prompts::Icon::Critical);
    // Files before the failing one were made; none after it.
    QVERIFY(QFile::exists(f.temp.filePath("messages.txt")));
    QVERIFY(!QFile::exists(f.temp.filePath("sizes.txt")));
}

void TestMainWindow::failedForumSaveAtShutdownIsReported()
{
    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.temp.writeBytes("posts2.txt", "http://f.example|me|pw\r\n\r\n"));
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // A folder in the file's place makes the write fail.
    QVERIFY(QFile::remove(f.temp.filePath("posts2.txt")));
    QVERIFY(QDir(f.temp.folder().path()).mkdir("posts2.txt"));
    // A changed sizes list shows whether the steps after the failed save still run.
    f.control<QStringListModel>("lstSizes")->setStringList({"42"});

    window.close();
    QCOMPARE(f.prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = f.prompts.calls().first();
    // The error text is matched only up to "Error Number ", since the number after it comes from
    // the failing write.
    QVERIFY2(call.text.startsWith("There was an error saving your logins.\r\n\r\nError Number "),
             qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Kelvadin"));
    QCOMPARE(call.buttons, Prompts::Buttons::Ok);
    // The other steps of shutdown still ran.
    QCOMPARE(f.temp.readBytes("sizes.txt"), QByteArray("42\r\n\r\n"));
    // Settings are saved after the failure too, with row 0 as the current dialect.
    QCOMPARE(SettingsStore(f.temp.settingsPath()).value("data", "lastConvert", "absent"),
             QStringLiteral("0"));
}

void TestMainWindow::newMessageEmptiesMessageAndSubject()
{
    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.create().LoadMainWindow());
    // File item 0 starts a new message; the cleared subject is also written to settings as empty
    // rather than being removed.
    f.menuItem("fileMenuItem(0)")->trigger();
    QCOMPARE(f.control<MessageEditor>("txtMessage")->text(), QString());
    QCOMPARE(f.control<QLineEdit>("txtSubject")->text(), QString());
    QCOMPARE(f.settings.value("data", "lastSubject", "absent"), QString());
}

void TestMainWindow::tabStripsSwitchPages()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    // isVisible is false for every child of a hidden window, which is why the window is shown
    // first.
    auto visible = [&](const char *name) {
        return f.control<QWidget>(name)->isVisible();
    };

    auto *pages = f.control<TabStrip>("TabStrip2");
    // Index 2 of the outer strip shows Frame3, the posts page.
    pages->setSelectedIndex(2);
    QVERIFY(visible("Frame3"));
    QVERIFY(!visible("Frame4"));

    // On that page, TabStrip1 decides between the posts list with Add and Delete and the
    // new-replies list with Check Replies; View items 1 and 2 pick those tabs.
    QVERIFY(visible("lstPosts") && visible("cmdAdd") && visible("cmdDel"));
    QVERIFY(!visible("lstNew") && !visible("cmdReplies"));
    f.menuItem("viewMenuItem(2)")->trigger();
    QCOMPARE(f.control<TabStrip>("TabStrip1")->selectedIndex(), 2);
    QVERIFY(visible("lstNew") && visible("cmdReplies"));
    QVERIFY(!visible("lstPosts") && !visible("cmdAdd") && !visible("cmdDel"));
    f.menuItem("viewMenuItem(1)")->trigger();
    QVERIFY(visible("lstPosts") && !visible("lstNew"));

    // Index 1 shows Frame4 and hides Frame3.
    pages->setSelectedIndex(1);
    QVERIFY(!visible("Frame3"));
    QVERIFY(visible("Frame4"));

    // From "Your Forums" the View entries bring up "Your Posts" with the chosen list.
    f.menuItem("viewMenuItem(2)")->trigger();
    QCOMPARE(pages->selectedIndex(), 2);
    QVERIFY(visible("Frame3") && !visible("Frame4"));
    QVERIFY(visible("lstNew") && visible("cmdReplies"));
    pages->setSelectedIndex(1);
    f.menuItem("viewMenuItem(1)")->trigger();
    QVERIFY(visible("Frame3") && !visible("Frame4"));
    QVERIFY(visible("lstPosts") && visible("cmdAdd") && !visible("lstNew"));
}

void TestMainWindow::layoutFollowsResizeButNotWhileMinimized()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Twips converts for this window's screen, so the expectations hold at any pixel density.
    const Twips twips = Twips::of(&window);
    auto *frame2 = f.control<QGroupBox>("Frame2");

    // Sized in twips, 20000 by 15000, then converted to pixels.
    window.resize(twips.toPixels(20000), twips.toPixels(15000));
    // The window manager may apply the resize later, so this waits for it.
    QTRY_COMPARE(window.width(), twips.toPixels(20000));
    // LayoutMainWindow is fed the outer frame size, including decorations, and the status bar
    // height, all in twips; the placed controls must match what it returns, converted back to
    // pixels.
    const auto expected =
        LayoutMainWindow({twips.fromPixels(window.frameGeometry().width()),
                          twips.fromPixels(window.frameGeometry().height()),
                          twips.fromPixels(f.control<StatusPanels>("StatusBar1")->height())});
    QCOMPARE(frame2->width(), twips.toPixels(expected.frame2Width));
    QCOMPARE(frame2->height(), twips.toPixels(expected.frame2Height));
    QCOMPARE(f.control<QListView>("lstPosts2")->height(), twips.toPixels(expected.lstPosts2Height));
    QCOMPARE(f.control<QToolButton>("Command1")->width(), twips.toPixels(expected.command1Width));
    QCOMPARE(f.control<QPushButton>("Command3")->x(), twips.toPixels(expected.command3Left));
    // Frame1 keeps the same rectangle whatever size the window has.
    QCOMPARE(f.control<QGroupBox>("Frame1")->geometry(), twips.rect({60, 900, 3735, 4095}));

    // The window cannot be made smaller than its minimum.
    window.resize(10, 10);
    QVERIFY(window.width() >= twips.toPixels(7000));
    QVERIFY(window.height() >= twips.toPixels(5000));

    const QRect before = frame2->geometry();
    // While the window is minimized, resizing must not move any control.
    window.setWindowState(Qt::WindowMinimized);
    window.resize(twips.toPixels(25000), twips.toPixels(18000));
    QCOMPARE(frame2->geometry(), before);
}

void TestMainWindow::windowComesBackAsItWasLeft_data()
{
    QTest::addColumn<bool>("maximized");
    QTest::newRow("normal") << false;
    QTest::newRow("maximized") << true;
}

void TestMainWindow::windowComesBackAsItWasLeft()
{
    QFETCH(bool, maximized);
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &first = f.create();
    QVERIFY(first.LoadMainWindow());
    // The size set by loading, before the window is shown or changed.
    const QSize designed = first.size();
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    // Moved and grown by 60 by 40 pixels, so the restored geometry cannot be mistaken for the
    // default one.
    first.setGeometry(QRect(QPoint(40, 30), designed + QSize(60, 40)));
    QTRY_COMPARE(first.size(), designed + QSize(60, 40));
    const QRect left = first.geometry();
    if (maximized)
        first.showMaximized();
    QTRY_COMPARE(first.isMaximized(), maximized);
    // Closing saves the window's state for the next window that this fixture creates.
    first.close();

    MainWindow &next = f.create();
    QVERIFY(next.LoadMainWindow());
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QTRY_COMPARE(next.isMaximized(), maximized);
    // Only a normal window is checked for its exact geometry; a maximized one is checked by state
    // alone.
    if (!maximized)
        QTRY_COMPARE(next.geometry(), left);
}

void TestMainWindow::layoutRunsAgainOnShowAndMove()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *frame2 = f.control<QGroupBox>("Frame2");
    const QSize laidOut = frame2->size();

    window.hide();
    // The frame is changed by hand while hidden, so a matching size after show proves the layout
    // ran again.
    frame2->resize(10, 10);
    window.show();
    QCOMPARE(frame2->size(), laidOut);

    // A window manager's frame showing up later is reported as a move.
    frame2->resize(10, 10);
    // A synthetic move of one pixel each way, sent straight to the window, must also rerun the
    // layout.
    QMoveEvent move(window.pos() + QPoint(1, 1), window.pos());
    QCoreApplication::sendEvent(&window, &move);
    QCOMPARE(frame2->size(), laidOut);
}

void TestMainWindow::lastStatusPanelEndsInsideTheWindow_data()
{
    // Widths in twips: the window minimum, the designed width and one much wider.
    QTest::addColumn<int>("widthTwips");
    QTest::newRow("minimum") << 7000;
    QTest::newRow("designed") << 11265;
    QTest::newRow("wide") << 30000;
}

void TestMainWindow::lastStatusPanelEndsInsideTheWindow()
{
    QFETCH(int, widthTwips);
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Twips twips = Twips::of(&window);
    window.resize(twips.toPixels(widthTwips), twips.toPixels(9000));
    auto *statusBar = f.control<StatusPanels>("StatusBar1");
    // Panel 3 is the last of the three panels.
    QLabel *panel3 = statusBar->panel(3);
    // The panels are placed later than the resize, so this waits until the last one has a width.
    QTRY_VERIFY(panel3->width() > 0);
    // Laying out the panels never widens the window.
    QTRY_COMPARE(window.width(), std::max(twips.toPixels(widthTwips), window.minimumWidth()));
    const auto rightEdge = [&] {
        // The panel's right edge, mapped into window coordinates.
        return panel3->mapTo(&window, QPoint(panel3->width(), 0)).x();
    };
    // The panel reaches the right end of the bar, less the bar's own margin, and not beyond.
    QTRY_VERIFY2(rightEdge() <= window.width() && rightEdge() >= window.width() - 12,
                 qPrintable(QString::number(rightEdge())));
    QVERIFY(panel3->x() > statusBar->panel(2)->x());
}

void TestMainWindow::previewAndCopyShowConvertedMessage_data()
{
    QTest::addColumn<int>("dialectRow");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    // The text dialect adds only a closing CRLF pair; html also turns a bare URL into a link; an
    // empty message gives just the closing pair.
    QTest::newRow("text") << 0 << "hi"
                          << "hi\r\n\r\n";
    QTest::newRow("html") << 1 << "see http://a.example"
                          << "see <a href='http://a.example'>http://a.example</a>\r\n\r\n";
    QTest::newRow("empty message") << 1 << ""
                                   << "\r\n\r\n";
}

void TestMainWindow::previewAndCopyShowConvertedMessage()
{
    QFETCH(int, dialectRow);
    QFETCH(QString, message);
    QFETCH(QString, expected);

    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.create().LoadMainWindow());
    f.control<QComboBox>("cmbConvert")->setCurrentIndex(dialectRow);
    f.control<MessageEditor>("txtMessage")->setText(message);

    // A sentinel shows whether previewing touches the clipboard.
    QApplication::clipboard()->setText("sentinel");
    // Preview raises one prompt with the converted text and leaves the clipboard alone.
    f.control<QToolButton>("cmdPreview")->click();
    QCOMPARE(f.prompts.calls().size(), 1);
    QCOMPARE(f.prompts.calls().at(0).text, expected);
    QCOMPARE(f.prompts.calls().at(0).title, QStringLiteral("message preview"));
    QCOMPARE(f.prompts.calls().at(0).buttons, Prompts::Buttons::Ok);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sentinel"));

    // Copy puts the same converted text on the clipboard and raises no prompt.
    f.control<QToolButton>("cmdCopy")->click();
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(f.prompts.calls().size(), 1);

    // Tools item 0 previews again; neither preview nor copy changes the message itself.
    f.menuItem("toolsMenuItem(0)")->trigger();
    QCOMPARE(f.prompts.calls().size(), 2);
    QCOMPARE(f.prompts.calls().at(1).text, expected);
    QCOMPARE(f.control<MessageEditor>("txtMessage")->text(), message);
}

void TestMainWindow::longPreviewGoesToAScrollableBoxThatFitsTheScreen()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    // 10 MB of prose in lines of at most 80 characters.
    const QString line = QStringLiteral("The thread goes on and on, and every reply adds to it. ");
    QString message;
    // Each line is 55 characters plus CRLF, 57 in all, so the loop stops after 175439 lines, at
    // 10000023 characters.
    while (message.size() < 10 * 1000 * 1000)
        message += line + QStringLiteral("\r\n");
    f.control<MessageEditor>("txtMessage")->setText(message);

    // Called directly, so the recorded prompt holds the full converted text.
    window.PreviewMessage();
    QCOMPARE(f.prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = f.prompts.calls().first();
    // The call is marked as allowed to be of any length.
    QVERIFY(call.anyLength);
    QCOMPARE(call.title, QStringLiteral("message preview"));
    QCOMPARE(call.text, message + QStringLiteral("\r\n\r\n"));
    // The program's prompts give it the scrollable box, and a short preview a message box.
    const MessageBoxPrompts prompts(&window);
    QVERIFY(prompts.needsScrollableBox(call.text));
    QVERIFY(!prompts.needsScrollableBox(QStringLiteral("Hello all\r\n\r\n")));

    // The box is built directly from the recorded call, as the prompts would build it.
    LongTextBox box(call.text, call.title, &window);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // However long the text, the box's frame must stay inside the screen's available area.
    QVERIFY(window.screen()->availableGeometry().contains(box.frameGeometry()));
    QCOMPARE(box.windowTitle(), QStringLiteral("message preview"));
    auto *view = box.findChild<QPlainTextEdit *>();
    QVERIFY(view->isReadOnly());
    // The plain-text view drops each CR, so it is shorter by the count of '\r'. Here that is one
    // per line plus the closing pair: 175441.
    QCOMPARE(view->toPlainText().size(), call.text.size() - call.text.count(u'\r'));
}

void TestMainWindow::settingsThatCannotBeWrittenAreToldOnce()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // sync makes sure the settings file exists before it is swapped for a folder.
    QVERIFY(f.settings.sync());
    QVERIFY(QFile::remove(f.temp.settingsPath()));
    // A folder with the settings file's path makes every later write fail.
    QVERIFY(QDir().mkdir(f.temp.settingsPath()));

    auto *subject = f.control<QLineEdit>("txtSubject");
    for (const char *text : {"a", "ab", "abc"}) {
        subject->setText(QLatin1String(text));
        // Each edit gets a turn of the event loop, so each one can try to save.
        QTest::qWait(0);
    }
    // Three failing saves, but the user is told only once.
    QTRY_COMPARE(f.prompts.calls().size(), 1);
    // A later explicit sync fails too, and still adds no prompt.
    QVERIFY(!f.settings.sync());
    QCOMPARE(f.prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = f.prompts.calls().first();
    QVERIFY2(call.text.contains(f.temp.settingsPath()), qPrintable(call.text));
    QCOMPARE(call.icon, Prompts::Icon::Warning);
}

void TestMainWindow::savedMessageGoesOutAndComesBack()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    auto *message = f.control<MessageEditor>("txtMessage");
    auto *subject = f.control<QLineEdit>("txtSubject");
    message->setText("Hello\r\nsee you");
    subject->setText("Meeting");
    f.control<QToolButton>("cmdSave")->click();
    // Panel(1) is the status label that reports the save.
    QCOMPARE(f.control<QLabel>("Panel(1)")->text(), QStringLiteral("MESSAGE SAVED"));
    // A saved message takes one line: line breaks become "[br]" and the subject follows after '|'.
    QCOMPARE(f.temp.readBytes("messages.txt"), QByteArray("Hello[br]see you|Meeting\r\n"));
    QCOMPARE(message->text(), QStringLiteral("Hello\r\nsee you"));

    f.control<QToolButton>("cmdLoad")->click();
    auto *form3 = f.control<SavedMessagesWindow>("Form3");
    QVERIFY(form3 && form3->isVisible());
    auto *list = form3->findChild<QListView *>("List1");
    // The other ways in bring the open window to the front instead of opening another.
    f.menuItem("fileMenuItem(2)")->trigger();
    f.menuItem("viewMenuItem(0)")->trigger();
    QCOMPARE(window.findChildren<SavedMessagesWindow *>().size(), 1);

    // A message saved while the window is open shows up in its list.
    subject->setText("Second");
    // Saving from File item 1 while the window is open adds the new message to its list straight
    // away.
    f.menuItem("fileMenuItem(1)")->trigger();
    QCOMPARE(list->model()->rowCount(), 2);

    // Message and subject are cleared first, so the values after the double-click come from the
    // saved message.
    f.menuItem("fileMenuItem(0)")->trigger();
    const QPoint firstRow = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, firstRow);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, firstRow);
    QCOMPARE(message->text(), QStringLiteral("Hello\r\nsee you"));
    QCOMPARE(subject->text(), QStringLiteral("Meeting"));
    // Loading a saved message also stores its subject, and the saved messages window stays open.
    QCOMPARE(f.settings.value("data", "lastSubject", "absent"), QStringLiteral("Meeting"));
    QVERIFY(form3->isVisible());
    QCOMPARE(f.prompts.calls().size(), 0);
}

void TestMainWindow::failedSaveKeepsMessageAndTellsUser()
{
    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.create().LoadMainWindow());
    QVERIFY(QFile::remove(f.temp.filePath("messages.txt")));
    // A folder in the file's place makes the save fail.
    QVERIFY(QDir(f.temp.folder().path()).mkdir("messages.txt"));
    f.control<MessageEditor>("txtMessage")->setText("keep me");

    f.control<QToolButton>("cmdSave")->click();
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY2(f.prompts.calls().first().text.contains(f.temp.filePath("messages.txt")),
             qPrintable(f.prompts.calls().first().text));
    // After a failed save the status must not claim success, and the typed message stays in place.
    QVERIFY(f.control<QLabel>("Panel(1)")->text() != QStringLiteral("MESSAGE SAVED"));
    QCOMPARE(f.control<MessageEditor>("txtMessage")->text(), QStringLiteral("keep me"));
}

void TestMainWindow::removedMessagesFileIsCreatedAgainBySave()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // Removing the file after load simulates it going missing while the program runs.
    QVERIFY(QFile::remove(f.temp.filePath("messages.txt")));

    f.control<QToolButton>("cmdLoad")->click();
    QCOMPARE(f.prompts.calls().size(), 1);
    // Without the file, Load only tells the user and does not open the window.
    QCOMPARE(f.prompts.calls().first().text,
             QStringLiteral("you must first save a message before you can load one"));
    const auto form3 = [&] {
        return f.control<SavedMessagesWindow>("Form3");
    };
    // Waits until no Form3 child remains at all.
    QTRY_VERIFY(!form3());

    f.control<MessageEditor>("txtMessage")->setText("again");
    f.control<QLineEdit>("txtSubject")->setText("s");
    f.control<QToolButton>("cmdSave")->click();
    // Saving creates the file again, holding just the new message.
    QCOMPARE(f.temp.readBytes("messages.txt"), QByteArray("again|s\r\n"));
    f.control<QToolButton>("cmdLoad")->click();
    QVERIFY(form3() && form3()->isVisible());
    QCOMPARE(form3()->findChild<QListView *>("List1")->model()->rowCount(), 1);
    // The second Load opens the window without a new prompt; the only prompt is still the first
    // one.
    QCOMPARE(f.prompts.calls().size(), 1);
}

void TestMainWindow::templateEditorRebuildsDropDown()
{
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    auto *convert = f.control<QComboBox>("cmbConvert");
    // A built-in dialect is selected first, so the reset to the first row after editing can be
    // seen.
    convert->setCurrentText("ubb");

    f.control<QToolButton>("cmdOptions")->click();
    auto *editor = f.control<TemplateEditor>("frmCustom");
    QVERIFY(editor && editor->isVisible());
    // Name, link opening parts, link close and mail call for one template, typed into the editor's
    // row (3) controls.
    const QStringList pieces{"bb", "[url=", "]", "[/url]", "mailto:"};
    const QStringList columns{"txtName", "txtLinkOpen01", "txtLinkOpen02", "txtLinkClose",
                              "txtMailCall"};
    for (int c = 0; c < columns.size(); ++c)
        editor->findChild<QLineEdit *>(columns[c] + "(3)")->setText(pieces[c]);
    // Clicking the editor's Command1 closes it and rebuilds the dropdown.
    editor->findChild<QPushButton *>("Command1")->click();

    QVERIFY(!editor->isVisible());
    QStringList items;
    for (int i = 0; i < convert->count(); ++i)
        items.append(convert->itemText(i));
    // The named template is added as a fifth row after the four built-in ones.
    QCOMPARE(items, (QStringList{"text", "html", "ubb", "ezboard", "bb"}));
    // After the rebuild the selection returns to the first row rather than staying on "ubb".
    QCOMPARE(convert->currentText(), QStringLiteral("text"));
    // The name edited in row (3) is stored under cust01Name.
    QCOMPARE(f.settings.value("data", "cust01Name", "absent"), QStringLiteral("bb"));

    // Two more menu paths reopen the same editor, still holding what was entered, without making a
    // second one.
    for (const char *item : {"toolsMenuItem(3)", "viewMenuItem(3)"}) {
        f.menuItem(item)->trigger();
        QCOMPARE(window.findChildren<TemplateEditor *>().size(), 1);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->findChild<QLineEdit *>("txtName(3)")->text(), QStringLiteral("bb"));
    }
}

void TestMainWindow::postsPageWatchesChecksOpensAndRemoves()
{
    // The page is 21 bytes of title plus 1000 bytes, 1021 in all; that count is what lstSizes must
    // show.
    const QByteArray page = "<title>Thread</title>" + QByteArray(1000, 'a');
    m_server.setResponse("/watched", LocalHttpServer::html(page));
    MainWindowFixture f(m_profile, m_server.port());
    MainWindow &window = f.create();
    auto *browser = f.control<BrowserComponent>("WebBrowser1");
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);
    QVERIFY(window.LoadMainWindow());
    window.show();
    QVERIFY(completed.wait(20000));
    const QString address = m_server.url("/watched").toString();
    // Add takes the browser's current address, so the watched page is loaded first.
    browser->Navigate(address);
    QVERIFY(completed.wait(20000));
    f.control<TabStrip>("TabStrip2")->setSelectedIndex(2);
    auto *status = f.control<StatusPanels>("StatusBar1");

    QTest::mouseClick(f.control<QPushButton>("cmdAdd"), Qt::LeftButton);
    QCOMPARE(f.rows("lstPosts"), QStringList{address});
    // Shown by the page's title, which titles.txt keeps.
    QCOMPARE(f.control<QListView>("lstPosts")->model()->index(0, 0).data().toString(),
             QStringLiteral("Thread"));
    // titles.txt keeps "address|title" records, which is where the list's shown text comes from.
    QCOMPARE(f.temp.readBytes("titles.txt"), address.toUtf8() + "|Thread\r\n\r\n");
    QCOMPARE(f.temp.readBytes("posts.txt"), address.toUtf8() + "\r\n\r\n");
    // The size is fetched on its own, after the add, so this waits for it.
    QTRY_COMPARE_WITH_TIMEOUT(f.rows("lstSizes"), QStringList{QString::number(page.size())}, 20000);
    QCOMPARE(status->panel(2)->text(), QStringLiteral("Response completed"));

    // The page grew: Tools, Check Replies shows it on the "New Replies " tab.
    m_server.setResponse("/watched", LocalHttpServer::html(page + QByteArray(600, 'b')));
    f.control<TabStrip>("TabStrip2")->setSelectedIndex(1);
    // Tools item 2 starts a check from the Forums page and switches to the posts page on its New
    // tab.
    f.menuItem("toolsMenuItem(2)")->trigger();
    QVERIFY(f.control<QFrame>("Frame3")->isVisible());
    QCOMPARE(f.control<TabStrip>("TabStrip1")->selectedIndex(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(status->panel(1)->text(),
                              QStringLiteral("finished - 1 new replies found"), 20000);
    auto *newReplies = f.control<QListView>("lstNew");
    QCOMPARE(f.rows("lstNew"), QStringList{address});
    QVERIFY(newReplies->isVisible());

    const QPoint row = newReplies->visualRect(newReplies->model()->index(0, 0)).center();
    // A single click only shows the address in panel 2; it does not navigate.
    QTest::mouseClick(newReplies->viewport(), Qt::LeftButton, {}, row);
    QCOMPARE(status->panel(2)->text(), address);
    // Going elsewhere first makes the double-click's load observable as a return to the watched
    // address.
    browser->Navigate(m_server.url("/").toString());
    QVERIFY(completed.wait(20000));
    QTest::mouseDClick(newReplies->viewport(), Qt::LeftButton, {}, row);
    QVERIFY(completed.wait(20000));
    QCOMPARE(browser->LocationURL(), address);

    f.menuItem("viewMenuItem(1)")->trigger();
    auto *posts = f.control<QListView>("lstPosts");
    // Delete with nothing selected removes nothing.
    posts->clearSelection();
    QTest::mouseClick(f.control<QPushButton>("cmdDel"), Qt::LeftButton);
    QCOMPARE(f.rows("lstPosts"), QStringList{address});
    posts->setCurrentIndex(posts->model()->index(0, 0));
    QTest::mouseClick(f.control<QPushButton>("cmdDel"), Qt::LeftButton);
    QCOMPARE(f.rows("lstPosts"), QStringList());
    QCOMPARE(f.rows("lstSizes"), QStringList());
    // Deleting the last post leaves the list files empty, not holding the CRLF of a first start.
    QCOMPARE(f.temp.readBytes("posts.txt"), QByteArray());
    QCOMPARE(f.temp.readBytes("sizes.txt"), QByteArray());
    QCOMPARE(f.temp.readBytes("titles.txt"), QByteArray());
    QVERIFY(f.prompts.calls().isEmpty());
}

// A scheduled run raises no box; the status panel that counts the threads it could not check,
// or the View menu, lists them.
void TestMainWindow::scheduledRunListsFailuresOneClickAway()
{
    // Listening on a free port and then closing it gives an address that refuses connections.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();
    MainWindowFixture f(m_profile, m_server.port());
    QVERIFY(f.temp.writeBytes("posts.txt", refused.toUtf8() + "\r\n\r\n"));
    // A stored size lets the watcher try this post in its run.
    QVERIFY(f.temp.writeBytes("sizes.txt", "100\r\n\r\n"));
    MainWindow &window = f.create();
    QSignalSpy completed(f.control<BrowserComponent>("WebBrowser1"),
                         &BrowserComponent::DownloadComplete);
    QVERIFY(window.LoadMainWindow());
    window.show();
    // The page's load writes panel 1 too; the run's text comes after it.
    QVERIFY(completed.wait(20000));
    QAction *notChecked = f.menuItem("viewMenuItem(4)");
    // View item 4 stays disabled until a run has posts that could not be checked.
    QVERIFY(!notChecked->isEnabled());

    // The scheduled run is started directly on the window's watcher.
    window.findChild<ReplyWatcher *>()->StartScheduledCheck();
    QLabel *panel = f.control<StatusPanels>("StatusBar1")->panel(1);
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(),
                              QStringLiteral("finished - 0 new replies found (1 could not be "
                                             "checked)"),
                              20000);
    // Posted events are delivered first, so a prompt queued by the run would be recorded before
    // the empty check.
    QCoreApplication::sendPostedEvents();
    QVERIFY(f.prompts.calls().isEmpty());

    // Clicking the counting panel lists the refused address in one prompt and enables View item 4.
    QTest::mouseClick(panel, Qt::LeftButton);
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY(f.prompts.calls().first().text.contains(refused));
    QVERIFY(notChecked->isEnabled());
    // The menu item lists the failures again, as a second prompt.
    notChecked->trigger();
    QCOMPARE(f.prompts.calls().size(), 2);
}

// Supplies the program's entry point, which runs the slots of TestMainWindow.
KELVADIN_WEBENGINE_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
