#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/mainbrowserpane.h"
#include "pageinput.h"
#include "pageprobe.h"
#include "support/localhttpserver.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

constexpr int Timeout = 20000;

struct PageStep
{
    QByteArray path;
    QByteArray body;
};

} // namespace

class TestMainBrowserPane : public QObject
{
    Q_OBJECT

public:
    explicit TestMainBrowserPane(const AppFolder &folder) : m_folder(folder) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void showsLoadStateAddressAndStatus();
    void goLoadsAddressAsTyped_data();
    void goLoadsAddressAsTyped();
    void historyButtonsIgnoreMissingPages();
    void noPopupsDecidesOnPageWindows_data();
    void noPopupsDecidesOnPageWindows();
    void autoWatchCheck_data();
    void autoWatchCheck();
    void loadDuringCheckLowersCountdownOnly();
    void pastesIntoFocusedField_data();
    void pastesIntoFocusedField();

private:
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    bool go(const QByteArray &path);
    QVariant evaluate(const QString &script) const;
    // Waits until every earlier page read of the pane has been answered.
    void settlePageReads();

    AppFolder m_folder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<QWidget> m_host;
    BrowserComponent *m_browser = nullptr;
    MainBrowserPane *m_pane = nullptr;
    QPushButton *m_button = nullptr;
    MainBrowserPane::PasteTexts m_pasteTexts;
};

void TestMainBrowserPane::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_folder, this);
    m_pasteTexts = {[] { return QStringLiteral("Re: Subject"); },
                    [] { return QStringLiteral("forum user"); },
                    [] { return QStringLiteral("p@ss w*rd"); },
                    [] {
                        return QStringLiteral("Converted message\r\n\r\n");
                    }};
}

// A shown window with the pane's browser and a button that takes the focus when clicked, as
// the paste buttons do.
void TestMainBrowserPane::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    m_browser = new BrowserComponent(m_profile, m_host.get());
    m_browser->widget()->setGeometry(0, 0, 800, 560);
    m_pane = new MainBrowserPane(m_browser, m_pasteTexts, m_host.get());
    m_button = new QPushButton(QStringLiteral("Paste"), m_host.get());
    m_button->setGeometry(0, 565, 100, 30);
    m_host->show();
}

void TestMainBrowserPane::cleanup()
{
    m_host.reset();
}

void TestMainBrowserPane::cleanupTestCase()
{
    delete m_profile;
}

bool TestMainBrowserPane::go(const QByteArray &path)
{
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_pane->Go(m_server.url(QString::fromLatin1(path)).toString());
    return complete.wait(Timeout);
}

QVariant TestMainBrowserPane::evaluate(const QString &script) const
{
    return EvaluateInPage(view()->page(), script, Timeout);
}

// Calls are answered in the order they were made.
void TestMainBrowserPane::settlePageReads()
{
    bool answered = false;
    m_browser->readBodyMarkup(
        this, BrowserComponent::BodyParts::Outer,
        [&answered](const BrowserComponent::BodyMarkup &) { answered = true; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, Timeout);
}

void TestMainBrowserPane::showsLoadStateAddressAndStatus()
{
    m_server.setResponse(
        "/thread", LocalHttpServer::html("<title>Thread title</title><body style=\"margin:0\">"
                                         "<a href=\"/reply\" style=\"display:block;height:100px\">"
                                         "Reply</a></body>"));
    QStringList panel1;
    connect(m_pane, &MainBrowserPane::connectionTextChanged, this,
            [&panel1](const QString &text) { panel1 << text; });
    QSignalSpy addresses(m_pane, &MainBrowserPane::addressChanged);
    QSignalSpy status(m_pane, &MainBrowserPane::statusTextChanged);

    QVERIFY(go("/thread"));

    QCOMPARE(panel1, QStringList({QStringLiteral("Connecting"), QStringLiteral("Complete")}));
    const QString address = m_server.url(QStringLiteral("/thread")).toString();
    QVERIFY(!addresses.isEmpty());
    for (const QList<QVariant> &change : addresses)
        QVERIFY(change.first().toString() == address || change.first().toString().isEmpty());
    QCOMPARE(addresses.last().first().toString(), address);

    // A title change shows the address, not the title.
    addresses.clear();
    evaluate(QStringLiteral("document.title = 'Changed title'"));
    QTRY_VERIFY_WITH_TIMEOUT(!addresses.isEmpty(), Timeout);
    QCOMPARE(addresses.last().first().toString(), address);

    MovePointer(view(), {50, 50});
    QVERIFY(status.wait(Timeout));
    QCOMPARE(status.last().first().toString(), m_server.url(QStringLiteral("/reply")).toString());
}

void TestMainBrowserPane::goLoadsAddressAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const QString page = m_server.url(QStringLiteral("/typed")).toString();
    QTest::newRow("full address") << page << page;
    QTest::newRow("empty address") << ""
                                   << "about:blank";
    QTest::newRow("script address is not loaded") << "javascript:location='/ran'"
                                                  << "";
}

void TestMainBrowserPane::goLoadsAddressAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    m_server.setResponse("/typed", LocalHttpServer::html("<title>Typed</title>"));
    QVERIFY(go("/start"));
    QSignalSpy begin(m_browser, &BrowserComponent::DownloadBegin);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);

    m_pane->Go(typed);

    if (shown.isEmpty()) {
        QCOMPARE(begin.count(), 0);
        QCOMPARE(m_browser->LocationURL(), m_server.url(QStringLiteral("/start")).toString());
        return;
    }
    QVERIFY(complete.wait(Timeout));
    QCOMPARE(m_browser->LocationURL(), shown);
}

void TestMainBrowserPane::historyButtonsIgnoreMissingPages()
{
    QVERIFY(go("/first"));
    QSignalSpy begin(m_browser, &BrowserComponent::DownloadBegin);

    m_pane->GoBack();
    m_pane->GoForward();

    QVERIFY(go("/second"));
    QCOMPARE(begin.count(), 1);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_pane->GoBack();
    QVERIFY(complete.wait(Timeout));
    QCOMPARE(m_browser->LocationURL(), m_server.url(QStringLiteral("/first")).toString());
}

void TestMainBrowserPane::noPopupsDecidesOnPageWindows_data()
{
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("windows");

    QTest::newRow("No Popups checked: the page gets null") << true << 1 << 0;
    QTest::newRow("No Popups unchecked") << false << 1 << 1;
    QTest::newRow("No Popups unchecked, a flood: twenty open at a time") << false << 25 << 20;
}

void TestMainBrowserPane::noPopupsDecidesOnPageWindows()
{
    QFETCH(bool, blocked);
    QFETCH(int, opened);
    QFETCH(int, windows);
    m_server.setResponse("/opener", LocalHttpServer::html("<title>Opener</title>"));
    m_server.setResponse("/popup", LocalHttpServer::html("<title>Pop-up</title>"));
    QVERIFY(go("/opener"));
    m_pane->setPopupsBlocked(blocked);
    QSignalSpy newWindow(m_browser, &BrowserComponent::NewWindow2);
    QSignalSpy panel(m_pane, &MainBrowserPane::connectionTextChanged);
    const auto shownPopups = [] {
        QList<QWebEngineView *> popups;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *popup = qobject_cast<QWebEngineView *>(window); popup && popup->isVisible())
                popups << popup;
        }
        return popups;
    };

    // Each window the engine makes takes a while, so the page asks for them one by one.
    evaluate(QStringLiteral("window.nulls = 0; for (let i = 0; i < %1; ++i) setTimeout(() => "
                            "window.nulls += window.open('/popup') === null ? 1 : 0); true")
                 .arg(opened));

    // A flood takes long: every window is a browser of its own.
    constexpr int FloodTimeout = 180000;
    if (blocked) {
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.nulls")), QVariant(opened),
                                  Timeout);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(newWindow.count(), opened, FloodTimeout);
    }
    settlePageReads();
    QCOMPARE(newWindow.count(), blocked ? 0 : opened);
    const QList<QWebEngineView *> popups = shownPopups();
    QCOMPARE(popups.size(), windows);
    QCOMPARE(panel.count() > 0 && panel.last().first() == QStringLiteral("Pop-ups blocked"),
             opened > windows && !blocked);
    qDeleteAll(popups);
}

void TestMainBrowserPane::autoWatchCheck_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<PageStep>>("pages");
    QTest::addColumn<QStringList>("watched");

    const QByteArray other = "<p>Another post</p>";
    const QByteArray posted = "<div class=\"post\">Hello everyone,<br>first post</div>";
    const QString message = QStringLiteral("Hello everyone,\r\nfirst post");

    QTest::newRow("found on the second load: watched once, no more checks")
        << message << QList<PageStep>{{"/posting", other}, {"/thread", posted}, {"/again", posted}}
        << QStringList{QStringLiteral("/thread")};
    QTest::newRow("never found: stops after the fourth load") << message
                                                              << QList<PageStep>{{"/1", other},
                                                                                 {"/2", other},
                                                                                 {"/3", other},
                                                                                 {"/4", other},
                                                                                 {"/5", posted}}
                                                              << QStringList{};
    QTest::newRow("found on the fourth load")
        << message << QList<PageStep>{{"/1", other}, {"/2", other}, {"/3", other}, {"/4", posted}}
        << QStringList{QStringLiteral("/4")};
    QTest::newRow("compared without regard to case")
        << message << QList<PageStep>{{"/thread", "<p>HELLO EVERYONE, FIRST POST</p>"}}
        << QStringList{QStringLiteral("/thread")};
    QTest::newRow("rendered by the forum: link text shortened, smiley as a picture")
        << QStringLiteral("https://a.example/viewtopic.php?f=1&t=2 says it all :) thanks")
        << QList<PageStep>{{"/thread", "<p><a href=\"https://a.example/viewtopic.php?f=1&amp;t=2\">"
                                       "https://a.example/vie ... &amp;t=2</a> says it all "
                                       "<img src=\"smile.gif\" alt=\":)\"> thanks</p>"}}
        << QStringList{QStringLiteral("/thread")};
    QTest::newRow("text only in markup the page does not show")
        << message
        << QList<PageStep>{{"/hidden",
                            "<p>Post</p><script type=\"text/plain\">Hello everyone, first "
                            "post</script><p title=\"Hello everyone, first post\"></p>"}}
        << QStringList{};
    QTest::newRow("a leading line break matches no page")
        << QStringLiteral("\r\n") << QList<PageStep>{{"/1", other}, {"/2", posted}}
        << QStringList{};
    QTest::newRow("page without a body skipped")
        << message
        << QList<PageStep>{{"/image.svg", ""}, {"/thread", "<p>hello everyone, first post</p>"}}
        << QStringList{QStringLiteral("/thread")};
    QTest::newRow("nothing inserted yet: the first page is measured")
        << QString() << QList<PageStep>{{"/watched", other}, {"/next", other}}
        << QStringList{QStringLiteral("/watched")};
}

void TestMainBrowserPane::autoWatchCheck()
{
    QFETCH(QString, written);
    QFETCH(QList<PageStep>, pages);
    QFETCH(QStringList, watched);
    for (const PageStep &page : pages) {
        if (page.path.endsWith(".svg")) {
            m_server.setResponse(page.path, {200,
                                             {{"Content-Type", "image/svg+xml"}},
                                             "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"});
        } else {
            m_server.setResponse(page.path, LocalHttpServer::html(page.body));
        }
    }
    QSignalSpy watches(m_pane, &MainBrowserPane::watchRequested);
    // The converted text is what went into the page; the key comes from the written one.
    const QString converted =
        written.isEmpty() ? QString() : QStringLiteral("[b]%1[/b]").arg(written);
    if (written.isEmpty())
        m_pane->armForWatchedPost();
    else
        m_pane->recordInsertedText(converted, written);
    QCOMPARE(m_pane->AutoWatchCountdown(), 4);
    QCOMPARE(m_pane->LastInsertedText(), converted);

    for (const PageStep &page : pages) {
        QVERIFY(go(page.path));
        settlePageReads();
    }

    QStringList expected;
    for (const QString &path : watched)
        expected << m_server.url(path).toString();
    QStringList addresses;
    for (const QList<QVariant> &watch : watches)
        addresses << watch.first().toString();
    QCOMPARE(addresses, expected);
    // A hit ends the checks; without one each load counts down.
    const qsizetype loadsLeft = watched.isEmpty() ? std::max<qsizetype>(0, 4 - pages.size()) : 0;
    QCOMPARE(m_pane->AutoWatchCountdown(), loadsLeft);
}

void TestMainBrowserPane::loadDuringCheckLowersCountdownOnly()
{
    m_server.setResponse("/thread", LocalHttpServer::html("<p>Hello everyone</p>"));
    QVERIFY(go("/thread"));
    m_pane->recordInsertedText(QStringLiteral("Hello everyone"), QStringLiteral("Hello everyone"));
    QSignalSpy watches(m_pane, &MainBrowserPane::watchRequested);

    // A second load completes before the page answers the check of the first.
    Q_EMIT m_browser->DownloadComplete();
    Q_EMIT m_browser->DownloadComplete();
    QCOMPARE(m_pane->AutoWatchCountdown(), 2);
    settlePageReads();

    QCOMPARE(watches.count(), 1);
    QCOMPARE(m_pane->AutoWatchCountdown(), 0);
}

void TestMainBrowserPane::pastesIntoFocusedField_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const auto byId = [](const char *id) {
        return QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
    };
    QTest::newRow("subject into a text field") << 0 << byId("subject") << "Re: Subject";
    QTest::newRow("user name into a text field") << 1 << byId("user") << "forum user";
    QTest::newRow("password in clear into a password field")
        << 2 << byId("password") << "p@ss w*rd";
    QTest::newRow("message into a text area") << 3 << byId("message") << "Converted message\n\n";
    QTest::newRow("message into editable text") << 3 << byId("rich") << "Converted message<br><br>";
    QTest::newRow("subject into a field in a frame of the same site")
        << 0 << byId("frame") + QStringLiteral(".contentDocument.getElementById('inner')")
        << "Re: Subject";
    QTest::newRow("index past the last does nothing") << 4 << byId("subject") << "";
    QTest::newRow("negative index does nothing") << -1 << byId("subject") << "";
}

// The user has put the caret into the page's field, then clicks the paste button, which takes
// the focus from the page.
void TestMainBrowserPane::pastesIntoFocusedField()
{
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    m_server.setResponse("/inner", LocalHttpServer::html("<input id=\"inner\">"));
    m_server.setResponse("/login",
                         LocalHttpServer::html("<input id=\"subject\"><input id=\"user\">"
                                               "<input id=\"password\" type=\"password\">"
                                               "<textarea id=\"message\"></textarea>"
                                               "<div id=\"rich\" contenteditable=\"true\"></div>"
                                               "<iframe id=\"frame\" src=\"/inner\"></iframe>"));
    QVERIFY(go("/login"));
    // As the user's click into the field would.
    QCOMPARE(evaluate(QStringLiteral("(f => { f.focus(); return f.getRootNode().activeElement "
                                     "=== f; })(%1)")
                          .arg(field)),
             QVariant(true));
    connect(m_button, &QPushButton::clicked, m_pane,
            [this, index] { m_pane->PasteIntoFocusedField(index); });
    const QString sentinel = QStringLiteral("clipboard sentinel");
    QGuiApplication::clipboard()->setText(sentinel);

    QTest::mouseClick(m_button, Qt::LeftButton);

    QVERIFY(m_button->hasFocus());
    const QString read =
        QStringLiteral("(f => f.isContentEditable ? f.innerHTML : f.value)(%1)").arg(field);
    if (!expected.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(read), QVariant(expected), Timeout);
    settlePageReads();
    QCOMPARE(evaluate(read), QVariant(expected));
    QCOMPARE(QGuiApplication::clipboard()->text(), sentinel);
}

int main(int argc, char *argv[])
{
    const TempAppFolder folder;
    QApplication app(argc, argv);
    if (!folder.isValid())
        return 1;
    TestMainBrowserPane test(folder.folder());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainbrowserpane.moc"
