/*
 * Drives the main window's browser pane and message tools against a local HTTP server whose paths
 * each case sets up. initTestCase starts the server with a page at / and makes the shared web
 * profile. init then builds a fresh MainWindowFixture on the server's port, waits through
 * LoadMainWindow's first page load and shows the window, and cleanup drops the fixture. The
 * helpers find controls by object name, read status-bar panels, run script in the page and wait
 * for loads through BrowserComponent::DownloadComplete. The cases cover navigation, popup
 * blocking, auto insert and posting, watched posts, pasting, quitting during a download or a page
 * dialog, and keys while the page has the focus.
 */
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "pageinput.h"
#include "pageprobe.h"
#include "shell/mainwindow.h"
#include "shell/messageeditor.h"
#include "shell/tabstrip.h"
#include "support/localhttpserver.h"
#include "support/mainwindowfixture.h"
#include "support/scriptedhttpserver.h"
#include "support/webenginetestmain.h"
#include "widgets/statuspanels.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace {

// Twenty seconds, the wait used for loads, script results and polled checks throughout.
constexpr int Timeout = 20000;

} // namespace

// The main window's browser pane and message tools, through the window's own controls.
class TestMainWindowBrowser : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowBrowser(const AppFolder &profileFolder) : m_profileFolder(profileFolder)
    {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void browserControlsDriveThePane();
    void noPopupsFollowsCheckBox();
    void autoInsertWatchesThreadOncePosted_data();
    void autoInsertWatchesThreadOncePosted();
    void openedWatchedPostIsMeasuredAgain();
    void pasteButtonsAndMenuEntries_data();
    void pasteButtonsAndMenuEntries();
    void exitAsksWhileDownloadRuns();
    void keysWhilePageHasFocus();
    void exitWorksWhilePageDialogIsUp();

private:
    // Forwards to the current fixture, so it works only between init and cleanup. The cases rely
    // on a null result when the name is not of type T, for example to tell a button from a menu
    // action.
    template <typename T> T *control(const char *name) const
    {
        return m_fixture->control<T>(QLatin1String(name));
    }
    // Text of the numbered panel of StatusBar1; panel 1 reads Complete after a finished load.
    QString panel(int number) const
    {
        return control<StatusPanels>("StatusBar1")->panel(number)->text();
    }
    QWebEngineView *view() const
    {
        // Null if the component's widget is not a QWebEngineView.
        return qobject_cast<QWebEngineView *>(control<BrowserComponent>("WebBrowser1")->widget());
    }
    bool loadThrough(const std::function<void()> &start);
    QVariant evaluate(const QString &script) const;

    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    // Shared by all cases: paths set in one case stay set for the later ones, such as / from
    // initTestCase.
    LocalHttpServer m_server;
    // Made anew in init and reset in cleanup, so each case starts from a new window.
    std::unique_ptr<MainWindowFixture> m_fixture;
};

void TestMainWindowBrowser::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    // The page at /, reloaded later by openedWatchedPostIsMeasuredAgain.
    m_server.setResponse("/", LocalHttpServer::html("<title>Home</title><p>home</p>"));
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

// A loaded main window, shown, with its first page in.
void TestMainWindowBrowser::init()
{
    m_fixture = std::make_unique<MainWindowFixture>(m_profile, m_server.port());
    MainWindow &window = m_fixture->create();
    // The first page load is started by LoadMainWindow itself, so init fails if that load does not
    // complete within Timeout.
    QVERIFY(loadThrough([&] { QVERIFY(window.LoadMainWindow()); }));
    window.show();
}

void TestMainWindowBrowser::cleanup()
{
    // Destroys the window and its fixture before the next case builds new ones.
    m_fixture.reset();
}

void TestMainWindowBrowser::cleanupTestCase()
{
    delete m_profile;
}

// Runs what starts a load and waits for the load to complete.
bool TestMainWindowBrowser::loadThrough(const std::function<void()> &start)
{
    // The spy exists before start() runs, so a load that completes at once is still caught.
    QSignalSpy complete(control<BrowserComponent>("WebBrowser1"),
                        &BrowserComponent::DownloadComplete);
    start();
    // True as soon as a DownloadComplete arrives, false after Timeout with none.
    return complete.wait(Timeout);
}

QVariant TestMainWindowBrowser::evaluate(const QString &script) const
{
    // The result of the script's last expression, waited for up to Timeout.
    return EvaluateInPage(view()->page(), script, Timeout);
}

void TestMainWindowBrowser::browserControlsDriveThePane()
{
    m_server.setResponse("/first", LocalHttpServer::html("<title>First</title>"));
    m_server.setResponse("/second", LocalHttpServer::html("<title>Second</title>"));
    auto *address = control<QLineEdit>("Text5");
    const QString first = m_server.url(QStringLiteral("/first")).toString();
    const QString second = m_server.url(QStringLiteral("/second")).toString();

    QVERIFY(loadThrough([&] {
        address->setText(first);
        // Return in the address box navigates to the typed address.
        QTest::keyClick(address, Qt::Key_Return);
    }));
    QCOMPARE(address->text(), first);
    QCOMPARE(panel(1), QStringLiteral("Complete"));

    QVERIFY(loadThrough([&] {
        address->setText(second);
        // Command3 also navigates to the typed address.
        QTest::mouseClick(control<QPushButton>("Command3"), Qt::LeftButton);
    }));
    QCOMPARE(address->text(), second);

    QVERIFY(
        loadThrough([&] { QTest::mouseClick(control<QPushButton>("Command4"), Qt::LeftButton); }));
    QCOMPARE(address->text(), first);
    QVERIFY(
        loadThrough([&] { QTest::mouseClick(control<QPushButton>("Command5"), Qt::LeftButton); }));
    QCOMPARE(address->text(), second);
    QVERIFY(
        loadThrough([&] { QTest::mouseClick(control<QPushButton>("Command7"), Qt::LeftButton); }));
    QCOMPARE(m_server.requestCount("/second"), 2);
    // Command6 with no load running must not raise a prompt.
    QTest::mouseClick(control<QPushButton>("Command6"), Qt::LeftButton);
    QVERIFY(m_fixture->prompts.calls().isEmpty());
}

void TestMainWindowBrowser::noPopupsFollowsCheckBox()
{
    auto *noPopups = control<QCheckBox>("Check1");
    // The box starts checked, which blocks popups.
    QVERIFY(noPopups->isChecked());
    auto *browser = control<BrowserComponent>("WebBrowser1");
    QSignalSpy newWindow(browser, &BrowserComponent::NewWindow2);
    // A popup opened by the page shows up as a top-level web view, so these are counted.
    const auto popupCount = [] {
        int count = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            count += qobject_cast<QWebEngineView *>(window) ? 1 : 0;
        return count;
    };

    // window.open returns null when the popup is blocked, and no NewWindow2 is sent.
    QCOMPARE(evaluate(QStringLiteral("window.open('/') === null")), QVariant(true));
    QCOMPARE(newWindow.count(), 0);
    QCOMPARE(popupCount(), 0);

    // Unchecking lets the page open a window, which is reported through NewWindow2.
    noPopups->click();
    QCOMPARE(evaluate(QStringLiteral("window.open('/') === null")), QVariant(false));
    QTRY_COMPARE_WITH_TIMEOUT(newWindow.count(), 1, Timeout);
    QCOMPARE(popupCount(), 1);
}

void TestMainWindowBrowser::autoInsertWatchesThreadOncePosted_data()
{
    QTest::addColumn<QString>("trigger");

    QTest::newRow("Auto-Insert button") << "cmdMessage";
    QTest::newRow("Tools, Auto Insert") << "toolsMenuItem(1)";
}

void TestMainWindowBrowser::autoInsertWatchesThreadOncePosted()
{
    // Names either a tool button or a menu action.
    QFETCH(QString, trigger);
    m_server.setResponse("/posting",
                         LocalHttpServer::html("<form action=\"/thread\"><input name=\"subject\">"
                                               "<textarea id=\"message\"></textarea></form>"));
    m_server.setResponse("/thread", LocalHttpServer::html("<div>Good morning all, read "
                                                          "<a href=\"http://a.example\">"
                                                          "http://a.example</a></div>"));
    // A bare address in the message, which the html conversion turns into a link.
    control<MessageEditor>("txtMessage")
        ->setText(QStringLiteral("Good morning all, read "
                                 "http://a.example"));
    auto *dialect = control<QComboBox>("cmbConvert");
    dialect->setCurrentIndex(dialect->findText(QStringLiteral("html")));
    QVERIFY(loadThrough([&] {
        control<BrowserComponent>("WebBrowser1")
            ->Navigate(m_server.url(QStringLiteral("/posting")).toString());
    }));

    // A name that is not a tool button gives null here, and the menu action is used instead.
    if (auto *button = control<QToolButton>(qPrintable(trigger)))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        control<QAction>(qPrintable(trigger))->trigger();

    // The message as converted for the selected dialect.
    QString converted = m_fixture->window->outgoingMessage();
    QVERIFY(
        converted.startsWith(QStringLiteral("Good morning all, read <a href='http://a.example")));
    // A textarea's value reports its line breaks as \n, so these are normalised. \r\n is replaced
    // before a lone \r so that a pair does not become two breaks.
    converted.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.getElementById('message').value")),
                              QVariant(converted), Timeout);
    // Nothing is watched before the form is posted.
    QVERIFY(m_fixture->rows(QStringLiteral("lstPosts")).isEmpty());

    // The user posts; the thread shows the message and is watched.
    QVERIFY(loadThrough([&] { evaluate(QStringLiteral("document.forms[0].submit(); true")); }));
    const QString thread = control<BrowserComponent>("WebBrowser1")->LocationURL();
    // The form has no method and so sends by GET; the address carries the field after /thread,
    // hence startsWith.
    QVERIFY(thread.startsWith(m_server.url(QStringLiteral("/thread")).toString()));
    // The thread's address becomes the only row of lstPosts once the post is done.
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->rows(QStringLiteral("lstPosts")), QStringList{thread},
                              Timeout);
    QVERIFY(m_fixture->prompts.calls().isEmpty());
}

void TestMainWindowBrowser::openedWatchedPostIsMeasuredAgain()
{
    m_server.setResponse("/watched", LocalHttpServer::html("<title>Watched</title>"));
    const QString address = m_server.url(QStringLiteral("/watched")).toString();
    QVERIFY(loadThrough([&] { control<BrowserComponent>("WebBrowser1")->Navigate(address); }));
    // After cmdAdd, lstSizes gains one row for the page.
    QTest::mouseClick(control<QPushButton>("cmdAdd"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture->rows(QStringLiteral("lstSizes")).size(), 1, Timeout);
    QVERIFY(loadThrough([&] {
        control<BrowserComponent>("WebBrowser1")
            ->Navigate(m_server.url(QStringLiteral("/")).toString());
    }));
    // The requests so far, so that the later count is taken relative to them.
    const int requests = m_server.requestCount("/watched");

    control<TabStrip>("TabStrip2")->setSelectedIndex(2);
    auto *posts = control<QListView>("lstPosts");
    // Centre of the first row in viewport coordinates, used by both clicks.
    const QPoint row = posts->visualRect(posts->model()->index(0, 0)).center();
    // The single click selects the row, and the double click then opens it in the browser.
    QTest::mouseClick(posts->viewport(), Qt::LeftButton, {}, row);
    QVERIFY(loadThrough([&] { QTest::mouseDClick(posts->viewport(), Qt::LeftButton, {}, row); }));

    // The browser's request, then the size measured again.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/watched"), requests + 2, Timeout);
    // The watched list still holds just the one address.
    QCOMPARE(m_fixture->rows(QStringLiteral("lstPosts")), QStringList{address});
}

void TestMainWindowBrowser::pasteButtonsAndMenuEntries_data()
{
    QTest::addColumn<QString>("trigger");
    // Empty: the converted message.
    QTest::addColumn<QString>("expected");

    QTest::newRow("cmdPaste(0): subject") << "cmdPaste(0)"
                                          << "Re: Subject";
    QTest::newRow("cmdPaste(1): user name") << "cmdPaste(1)"
                                            << "forum user";
    // The password is pasted as typed, | included.
    QTest::newRow("cmdPaste(2): password in clear") << "cmdPaste(2)"
                                                    << "p@ss|word";
    QTest::newRow("cmdPaste(3): converted message") << "cmdPaste(3)"
                                                    << "";
    QTest::newRow("Tools, Paste Message") << "toolsMenuItem(4)"
                                          << "";
    QTest::newRow("Tools, Paste Subject") << "toolsMenuItem(5)"
                                          << "Re: Subject";
    QTest::newRow("Tools, Paste Username") << "toolsMenuItem(6)"
                                           << "forum user";
    QTest::newRow("Tools, Paste Password") << "toolsMenuItem(7)"
                                           << "p@ss|word";
}

void TestMainWindowBrowser::pasteButtonsAndMenuEntries()
{
    // trigger names a push button or a menu action; expected is filled in below when empty.
    QFETCH(QString, trigger);
    QFETCH(QString, expected);
    m_server.setResponse("/login", LocalHttpServer::html("<input id=\"field\">"));
    control<QLineEdit>("txtSubject")->setText(QStringLiteral("Re: Subject"));
    control<QLineEdit>("txtUsername")->setText(QStringLiteral("forum user"));
    control<QLineEdit>("txtPassword")->setText(QStringLiteral("p@ss|word"));
    control<MessageEditor>("txtMessage")->setText(QStringLiteral("http://a.example"));
    auto *dialect = control<QComboBox>("cmbConvert");
    // ubb conversion turns the bare address into a [url=] tag, as checked below.
    dialect->setCurrentIndex(dialect->findText(QStringLiteral("ubb")));
    QVERIFY(loadThrough([&] {
        control<BrowserComponent>("WebBrowser1")
            ->Navigate(m_server.url(QStringLiteral("/login")).toString());
    }));
    // The field is focused and confirmed from script first, because the paste goes into the page's
    // focused element.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('field').focus(); "
                                     "document.activeElement.id")),
             QVariant(QStringLiteral("field")));
    if (expected.isEmpty()) {
        // A text field drops the line breaks of the message.
        expected = m_fixture->window->outgoingMessage();
        QVERIFY(expected.startsWith(QStringLiteral("[url=http://a.example]")));
        // Both \r and \n are removed, so messages with either line-end style match.
        expected.remove(u'\r').remove(u'\n');
    }

    // A menu name gives null as a push button, and the action is triggered instead.
    if (auto *button = control<QPushButton>(qPrintable(trigger)))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        control<QAction>(qPrintable(trigger))->trigger();

    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.getElementById('field').value")),
                              QVariant(expected), Timeout);
}

// The save dialog is up while the file arrives, which its server sends only half of, and the
// user chooses Exit meanwhile: No keeps the program, Yes ends it.
void TestMainWindowBrowser::exitAsksWhileDownloadRuns()
{
    // A separate server for this file only. Its headers announce 200000 bytes while the pieces it
    // holds are 100000 each, and the attachment disposition makes the browser treat the file as a
    // download.
    ScriptedHttpServer files;
    QVERIFY(files.listen());
    const QByteArray half(100000, 'x');
    files.setScript(
        "/file.zip",
        {{ScriptedHttpServer::response({"Content-Type: application/octet-stream",
                                        "Content-Disposition: attachment; filename=\"file.zip\"",
                                        "Content-Length: 200000"},
                                       half),
          half},
         true});
    MainWindow *window = m_fixture->window.get();
    QSignalSpy ended(&m_fixture->life, &ProgramLife::programEndRequested);
    bool answered = false;
    // Polled every 20 ms; its timeouts still fire while the modal file dialog runs its own event
    // loop.
    QTimer whileDialogIsUp;
    connect(&whileDialogIsUp, &QTimer::timeout, this, [&] {
        // Does nothing until the file dialog is the active modal widget.
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        whileDialogIsUp.stop();
        // No is queued before the first Exit and Yes before the second, so the two questions get
        // these answers in turn.
        m_fixture->prompts.queueAnswer(Prompts::Answer::No);
        m_fixture->menuItem(QStringLiteral("fileMenuItem(3)"))->trigger();
        // After No the window stays up and no end of the program is requested.
        const bool keptOnNo = window->isVisible() && ended.isEmpty();
        m_fixture->prompts.queueAnswer(Prompts::Answer::Yes);
        m_fixture->menuItem(QStringLiteral("fileMenuItem(3)"))->trigger();
        // After Yes the window is hidden and exactly one end request has been made.
        answered = keptOnNo && !window->isVisible() && ended.count() == 1;
        // Rejecting the dialog last ends its modal loop, so the test can go on.
        dialog->reject();
    });
    whileDialogIsUp.start(20);

    control<BrowserComponent>("WebBrowser1")->Navigate(files.url("/file.zip"));

    // The timer stops only once the dialog has been seen and handled.
    QTRY_VERIFY_WITH_TIMEOUT(!whileDialogIsUp.isActive(), Timeout);
    QVERIFY(answered);
    const QString question = QStringLiteral("A download is still running. Quit anyway?");
    int asked = 0;
    for (const RecordingPrompts::Call &call : m_fixture->prompts.calls())
        asked += call.text == question && call.buttons == Prompts::Buttons::YesNo;
    QCOMPARE(asked, 2);
}

// The program's keys work while the page has the focus, and the keys forum editors use reach
// the page's own handlers and take none of the program's actions there.
void TestMainWindowBrowser::keysWhilePageHasFocus()
{
    // The page records each keydown except a lone Control press, with Ctrl+ in front when Control
    // is held.
    m_server.setResponse(
        "/keys", LocalHttpServer::html("<textarea id=\"t\"></textarea><input id=\"after\">"
                                       "<script>window.keysSeen = [];"
                                       "addEventListener('keydown', e => e.key === 'Control' "
                                       "|| keysSeen.push((e.ctrlKey ? 'Ctrl+' : '') + e.key));"
                                       "</script>"));
    QVERIFY(loadThrough([&] {
        control<BrowserComponent>("WebBrowser1")
            ->Navigate(m_server.url(QStringLiteral("/keys")).toString());
    }));
    // The click gives the page the focus through the view's focus proxy.
    QVERIFY(ClickInPage(view(), QPoint(10, 10), Timeout));
    QWidget *page = view()->focusProxy();
    QTRY_VERIFY_WITH_TIMEOUT(page->hasFocus(), Timeout);
    // A page that has just taken the focus drops keys for a moment: Shift, which does nothing,
    // until the page sees it.
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('t').focus(); true")),
             QVariant(true));
    QVERIFY(QTest::qWaitFor(
        [&] {
            QTest::keyClick(page, Qt::Key_Shift);
            return evaluate(QStringLiteral("keysSeen.length > 0")).toBool();
        },
        Timeout));
    // Cleared so that the Shift presses do not show up in the record checked below.
    QCOMPARE(evaluate(QStringLiteral("keysSeen = []; true")), QVariant(true));
    // Command6's clicks count stops of the page; none must come from the editor keys.
    QSignalSpy stopped(control<QPushButton>("Command6"), &QPushButton::clicked);

    const QList<QPair<int, Qt::KeyboardModifiers>> editorKeys = {
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_B, Qt::ControlModifier},
        {Qt::Key_I, Qt::ControlModifier},      {Qt::Key_U, Qt::ControlModifier},
        {Qt::Key_K, Qt::ControlModifier},      {Qt::Key_Escape, Qt::NoModifier}};
    // The page sees these as Enter, the lower-case letters b, i, u and k, and Escape, in that
    // order.
    for (const auto &[key, modifiers] : editorKeys)
        QTest::keyClick(page, Qt::Key(key), modifiers);
    // Neither Escape nor the Ctrl keys took a program action.
    QCOMPARE(stopped.count(), 0);
    QVERIFY(m_fixture->prompts.calls().isEmpty());
    QVERIFY(page->hasFocus());
    // Tab moves on inside the page.
    QTest::keyClick(page, Qt::Key_Tab);
    // Tab comes last in the record and moves the focus from t to after.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("keysSeen.join(' ')")),
                              QVariant(QStringLiteral("Ctrl+Enter Ctrl+b Ctrl+i Ctrl+u Ctrl+k "
                                                      "Escape Tab")),
                              Timeout);
    QCOMPARE(evaluate(QStringLiteral("document.activeElement.id")),
             QVariant(QStringLiteral("after")));
    QVERIFY(page->hasFocus());

    // New Message and Refresh from the page.
    control<MessageEditor>("txtMessage")->setText(QStringLiteral("draft"));
    // Ctrl+N clears the message even while the page has the focus.
    QTest::keyClick(page, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(control<MessageEditor>("txtMessage")->text(), QString());
    // F5 from the page reloads it, which loadThrough sees as a completed load.
    QVERIFY(loadThrough([&] { QTest::keyClick(page, Qt::Key_F5); }));

    // Ctrl+L selects the address; there Escape stops the page.
    QTest::keyClick(view()->focusProxy(), Qt::Key_L, Qt::ControlModifier);
    auto *address = control<QLineEdit>("Text5");
    QVERIFY(address->hasFocus());
    // The whole address is selected.
    QCOMPARE(address->selectedText(), address->text());
    QTest::keyClick(address, Qt::Key_Escape);
    // Escape in the address box clicks Command6 once.
    QCOMPARE(stopped.count(), 1);
}

// A page that shows alert after alert never keeps the user from leaving: Exit works while a
// dialog is up, cancels it and answers the page's further dialogs at once.
void TestMainWindowBrowser::exitWorksWhilePageDialogIsUp()
{
    m_server.setResponse("/alerts", LocalHttpServer::html("<title>Alerts</title>"));
    QVERIFY(loadThrough([&] {
        control<BrowserComponent>("WebBrowser1")
            ->Navigate(m_server.url(QStringLiteral("/alerts")).toString());
    }));
    MainWindow *window = m_fixture->window.get();
    QSignalSpy ended(&m_fixture->life, &ProgramLife::programEndRequested);
    bool exitedWhileUp = false;
    QTimer whileDialogIsUp;
    // Looks for a visible top-level widget named pageDialog.
    connect(&whileDialogIsUp, &QTimer::timeout, this, [&] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        const bool up = std::any_of(windows.cbegin(), windows.cend(), [](QWidget *widget) {
            return widget->objectName() == QLatin1String("pageDialog") && widget->isVisible();
        });
        if (!up)
            return;
        whileDialogIsUp.stop();
        // Exit is chosen while an alert is on screen.
        m_fixture->menuItem(QStringLiteral("fileMenuItem(3)"))->trigger();
        // The window is hidden and one end request has been made by the time trigger returns.
        exitedWhileUp = !window->isVisible() && ended.count() == 1;
    });
    whileDialogIsUp.start(20);

    // The script calls alert 100 times in a row; evaluate returns once the loop has ended.
    const QVariant shown =
        evaluate(QStringLiteral("let shown = 0; for (let i = 0; i < 100; ++i) { alert(i); "
                                "++shown; } shown"));

    // All 100 alert calls returned, so the loop ran to its end after Exit instead of waiting on
    // each dialog.
    QCOMPARE(shown, QVariant(100));
    QVERIFY(exitedWhileUp);
}

KELVADIN_WEBENGINE_TEST_MAIN(TestMainWindowBrowser)
#include "tst_mainwindowbrowser.moc"
