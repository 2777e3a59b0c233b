#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "support/localhttpserver.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

constexpr int Timeout = 20000;

// Waits for the answer an asynchronous call hands to its callback; invalid when none came.
template <typename Start> QVariant waitForAnswer(Start start)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    start([answer](const auto &value) { *answer = QVariant::fromValue(value); });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, Timeout))
        return QVariant();
    return **answer;
}

// A JavaScript literal for a test value.
QString js(const QVariant &value)
{
    const QString array =
        QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson());
    return QStringLiteral("(%1)[0]").arg(array);
}

const QByteArray InputCounter = R"(<script>
window.inputs = 0;
document.addEventListener('input', () => ++window.inputs, true);
</script>)";

} // namespace

class TestBrowserComponent : public QObject
{
    Q_OBJECT

public:
    TestBrowserComponent(const AppFolder &folder, const AppFolder &restartFolder)
        : m_folder(folder), m_restartFolder(restartFolder)
    {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void loadsPageAndReadsBody_data();
    void loadsPageAndReadsBody();
    void readsEmptyMarkupWithoutBody();
    void completesFailedLoad();
    void completesStoppedLoad();
    void movesThroughHistory();
    void emptyAddressLoadsBlankPage();
    void reportsEncodedLocation_data();
    void reportsEncodedLocation();
    void reportsHoveredLink();
    void setsFormField_data();
    void setsFormField();
    void pastesAtCaret_data();
    void pastesAtCaret();
    void refusesPasteWithoutEditableFocus_data();
    void refusesPasteWithoutEditableFocus();
    void passesAwkwardTextUnchanged_data();
    void passesAwkwardTextUnchanged();
    void decidesOnPopups_data();
    void decidesOnPopups();
    void keepsCookiesAcrossRestart();

private:
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    bool load(const QByteArray &path, const QByteArray &page);
    QVariant evaluate(const QString &script) const;
    QList<QWebEngineView *> popups() const;

    AppFolder m_folder;
    AppFolder m_restartFolder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<QWidget> m_host;
    BrowserComponent *m_browser = nullptr;
};

void TestBrowserComponent::initTestCase()
{
    // Qt 6.4 writes a first preferences file to the default profile folder before the
    // profile is moved to its own folder; keep that out of the user's data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_folder, this);
}

// Every test gets a fresh browser in a shown window, like the main window's pane.
void TestBrowserComponent::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    m_browser = new BrowserComponent(m_profile, m_host.get());
    m_browser->widget()->setGeometry(0, 0, 800, 600);
    m_host->show();
}

void TestBrowserComponent::cleanup()
{
    m_host.reset();
    m_browser = nullptr;
}

void TestBrowserComponent::cleanupTestCase()
{
    delete m_profile;
}

bool TestBrowserComponent::load(const QByteArray &path, const QByteArray &page)
{
    m_server.setResponse(path, LocalHttpServer::html(page));
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(QString::fromLatin1(path)).toString());
    return complete.wait(Timeout);
}

// Runs a script in the page's own world, as the page's scripts would.
QVariant TestBrowserComponent::evaluate(const QString &script) const
{
    return waitForAnswer([&](auto done) { view()->page()->runJavaScript(script, done); });
}

QList<QWebEngineView *> TestBrowserComponent::popups() const
{
    QList<QWebEngineView *> found;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *popup = qobject_cast<QWebEngineView *>(window);
        if (popup && popup != m_browser->widget())
            found.append(popup);
    }
    return found;
}

void TestBrowserComponent::loadsPageAndReadsBody_data()
{
    QTest::addColumn<QString>("address");
    const QString port = QString::number(m_server.port());
    QTest::newRow("full address") << QStringLiteral("http://127.0.0.1:%1/thread").arg(port);
    QTest::newRow("address without scheme") << QStringLiteral("127.0.0.1:%1/thread").arg(port);
}

void TestBrowserComponent::loadsPageAndReadsBody()
{
    QFETCH(QString, address);
    m_server.setResponse(
        "/thread", LocalHttpServer::html("<!DOCTYPE html><html><head><title>Forum thread</title>"
                                         "</head><body class=\"forum\"><p>Hello <b>world</b></p>"
                                         "</body></html>"));
    QStringList events;
    connect(m_browser, &BrowserComponent::DownloadBegin, this,
            [&] { events << QStringLiteral("begin"); });
    connect(m_browser, &BrowserComponent::DownloadComplete, this,
            [&] { events << QStringLiteral("complete"); });
    QSignalSpy titles(m_browser, &BrowserComponent::TitleChange);
    QSignalSpy progress(m_browser, &BrowserComponent::ProgressChange);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);

    m_browser->Navigate(address);

    QVERIFY(complete.wait(Timeout));
    QCOMPARE(events, QStringList({QStringLiteral("begin"), QStringLiteral("complete")}));
    QCOMPARE(m_browser->LocationURL(), m_server.url(QStringLiteral("/thread")).toString());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Forum thread"));
    QVERIFY(titles.contains({QStringLiteral("Forum thread")}));
    QCOMPARE(progress.last(), QVariantList({100, 100}));
    QCOMPARE(waitForAnswer([&](auto done) { m_browser->readBodyOuterHtml(done); }),
             QVariant(QStringLiteral("<body class=\"forum\"><p>Hello <b>world</b></p></body>")));
    QCOMPARE(waitForAnswer([&](auto done) { m_browser->readBodyInnerHtml(done); }),
             QVariant(QStringLiteral("<p>Hello <b>world</b></p>")));
}

void TestBrowserComponent::readsEmptyMarkupWithoutBody()
{
    m_server.setResponse("/drawing.svg", {200,
                                          {{"Content-Type", "image/svg+xml"}},
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"});
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(QStringLiteral("/drawing.svg")).toString());
    QVERIFY(complete.wait(Timeout));

    QCOMPARE(waitForAnswer([&](auto done) { m_browser->readBodyOuterHtml(done); }),
             QVariant(QString()));
    QCOMPARE(waitForAnswer([&](auto done) { m_browser->readBodyInnerHtml(done); }),
             QVariant(QString()));
}

void TestBrowserComponent::completesFailedLoad()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QSignalSpy begin(m_browser, &BrowserComponent::DownloadBegin);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);

    m_browser->Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port));

    QVERIFY(complete.wait(Timeout));
    QCOMPARE(begin.count(), 1);
}

void TestBrowserComponent::completesStoppedLoad()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSignalSpy connected(&silent, &QTcpServer::newConnection);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    QVERIFY(connected.wait(Timeout));
    QCOMPARE(complete.count(), 0);

    m_browser->Stop();

    QVERIFY(complete.wait(Timeout));
}

void TestBrowserComponent::movesThroughHistory()
{
    QVERIFY(load("/one", "<title>One</title>"));
    const QString one = m_browser->LocationURL();
    QSignalSpy begin(m_browser, &BrowserComponent::DownloadBegin);
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);

    QVERIFY(!m_browser->GoBack());
    QVERIFY(!m_browser->GoForward());
    QCOMPARE(m_browser->LocationURL(), one);
    QCOMPARE(begin.count(), 0);

    QVERIFY(load("/two", "<title>Two</title>"));
    const QString two = m_browser->LocationURL();
    QVERIFY(m_browser->GoBack());
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationURL(), one, Timeout);
    QVERIFY(m_browser->GoForward());
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationURL(), two, Timeout);
    QVERIFY(!m_browser->GoForward());

    const int requests = m_server.requestCount("/two");
    complete.clear();
    m_browser->Refresh();
    QVERIFY(complete.wait(Timeout));
    QCOMPARE(m_server.requestCount("/two"), requests + 1);
}

void TestBrowserComponent::emptyAddressLoadsBlankPage()
{
    QVERIFY(load("/one", "<title>One</title>"));
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);

    m_browser->Navigate(QString());

    QVERIFY(complete.wait(Timeout));
    QCOMPARE(m_browser->LocationURL(), QStringLiteral("about:blank"));
}

void TestBrowserComponent::reportsEncodedLocation_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("encoded") << QStringLiteral("/caf%C3%A9/a%20b?q=%7C");
    QTest::newRow("readable") << QStringLiteral("/caf\u00e9/a b?q=%7C");
}

// The location is the address as the server received it.
void TestBrowserComponent::reportsEncodedLocation()
{
    QFETCH(QString, path);
    m_server.setResponse("/caf%C3%A9/a%20b", LocalHttpServer::html("<title>Caf\xc3\xa9</title>"));
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(path));
    QVERIFY(complete.wait(Timeout));
    QCOMPARE(m_server.requests().last().target, QByteArray("/caf%C3%A9/a%20b?q=%7C"));
    QCOMPARE(m_browser->LocationURL(),
             QStringLiteral("http://127.0.0.1:%1/caf%C3%A9/a%20b?q=%7C").arg(m_server.port()));
}

void TestBrowserComponent::reportsHoveredLink()
{
    QVERIFY(load("/links", "<body style=\"margin:0\"><a href=\"/target\" style=\"display:block;"
                           "height:100px\">Next page</a></body>"));
    QSignalSpy status(m_browser, &BrowserComponent::StatusTextChange);
    const auto moveTo = [this](QPoint position) {
        QWidget *target = view()->focusProxy();
        QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    };

    moveTo({50, 50});
    QVERIFY(status.wait(Timeout));
    QCOMPARE(status.last(), QVariantList({m_server.url(QStringLiteral("/target")).toString()}));

    moveTo({50, 400});
    QVERIFY(status.wait(Timeout));
    QCOMPARE(status.last(), QVariantList({QString()}));
}

void TestBrowserComponent::setsFormField_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("set");

    QTest::newRow("only field of the first form") << 0 << 0 << true;
    QTest::newRow("hidden input counts as a field") << 1 << 0 << true;
    QTest::newRow("text area after a select list") << 1 << 3 << true;
    QTest::newRow("form past the last") << 3 << 0 << false;
    QTest::newRow("field past the last") << 1 << 7 << false;
    QTest::newRow("negative form index") << -1 << 0 << false;
    QTest::newRow("negative field index") << 1 << -1 << false;
    QTest::newRow("field set without a value") << 1 << 4 << false;
    QTest::newRow("file input refuses text") << 1 << 5 << false;
}

void TestBrowserComponent::setsFormField()
{
    QFETCH(int, form);
    QFETCH(int, field);
    QFETCH(bool, set);
    // The last control of the second form and the last form are named "-1", so that a
    // negative index could find them by name.
    QVERIFY(load("/form", "<form><input name=\"q\" value=\"search\"></form>"
                          "<form><input type=\"hidden\" name=\"sid\" value=\"1\">"
                          "<input name=\"subject\" value=\"Re: topic\">"
                          "<select name=\"icon\"><option>none</option></select>"
                          "<textarea name=\"message\">old text</textarea>"
                          "<fieldset></fieldset><input type=\"file\" name=\"attachment\">"
                          "<input name=\"-1\"></form>"
                          "<form name=\"-1\"><input name=\"named\"></form>"));
    const QString values = QStringLiteral(
        "JSON.stringify(Array.from(document.querySelectorAll('input, select, textarea'), "
        "e => e.value))");
    const QVariant before = evaluate(values);
    const QString text = QStringLiteral("New value");

    const QVariant result =
        waitForAnswer([&](auto done) { m_browser->setFormFieldValue(form, field, text, done); });

    QCOMPARE(result, QVariant(set));
    if (set) {
        QCOMPARE(
            evaluate(QStringLiteral("document.forms[%1].elements[%2].value").arg(form).arg(field)),
            QVariant(text));
    } else {
        QCOMPARE(evaluate(values), before);
    }
}

void TestBrowserComponent::pastesAtCaret_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    const auto byId = [](const char *id) {
        return QStringLiteral("document.getElementById('%1')").arg(QLatin1String(id));
    };

    // A marker pasted after the text shows where the caret was left.
    QTest::newRow("caret inside a text area") << byId("area") << "Hello world" << 5 << 5 << " there"
                                              << "Hello there| world";
    QTest::newRow("selection of a text field replaced")
        << byId("line") << "Hello world" << 0 << 5 << "Bye"
        << "Bye| world";
    QTest::newRow("empty password field") << byId("secret") << "" << 0 << 0 << "pw"
                                          << "pw|";
    QTest::newRow("e-mail field without a caret position")
        << byId("mail") << "me" << -1 << -1 << "@x"
        << "me@x|";
    QTest::newRow("caret in editable text with line breaks")
        << byId("rich") << "Hello world" << 5 << 5 << " A\r\nB"
        << "Hello A<br>B| world";
    QTest::newRow("text area in a frame of the same site")
        << byId("frame") + QStringLiteral(".contentDocument.getElementById('area')") << "ab" << 1
        << 1 << "X"
        << "aX|b";
}

void TestBrowserComponent::pastesAtCaret()
{
    QFETCH(QString, field);
    QFETCH(QString, initial);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    m_server.setResponse("/inner", LocalHttpServer::html(InputCounter + "<textarea id=\"area\">"
                                                                        "</textarea>"));
    QVERIFY(load("/fields", InputCounter + "<textarea id=\"area\"></textarea>"
                                           "<input id=\"line\">"
                                           "<input id=\"secret\" type=\"password\">"
                                           "<input id=\"mail\" type=\"email\">"
                                           "<div id=\"rich\" contenteditable=\"true\"></div>"
                                           "<iframe id=\"frame\" src=\"/inner\"></iframe>"));
    QCOMPARE(evaluate(QStringLiteral(R"((function (field, initial, start, end) {
            const doc = field.ownerDocument;
            if (field.isContentEditable) {
                field.innerHTML = initial;
                field.focus();
                doc.getSelection().collapse(field.firstChild, start);
            } else {
                field.value = initial;
                field.focus();
                if (start >= 0)
                    field.setSelectionRange(start, end);
            }
            doc.defaultView.inputs = 0;
            return doc.activeElement === field;
        })(%1, %2, %3, %4))")
                          .arg(field, js(initial))
                          .arg(selectionStart)
                          .arg(selectionEnd)),
             QVariant(true));
    const QString sentinel = QStringLiteral("clipboard sentinel");
    QGuiApplication::clipboard()->setText(sentinel);

    for (const QString &text : {pasted, QStringLiteral("|")}) {
        QCOMPARE(waitForAnswer([&](auto done) { m_browser->pasteIntoFocusedField(text, done); }),
                 QVariant(true));
    }

    QCOMPARE(
        evaluate(
            QStringLiteral("(f => f.isContentEditable ? f.innerHTML : f.value)(%1)").arg(field)),
        QVariant(expected));
    QCOMPARE(evaluate(field + QStringLiteral(".ownerDocument.defaultView.inputs")), QVariant(2));
    QCOMPARE(QGuiApplication::clipboard()->text(), sentinel);
}

void TestBrowserComponent::refusesPasteWithoutEditableFocus_data()
{
    QTest::addColumn<QString>("field");

    QTest::newRow("nothing focused") << "document.body";
    QTest::newRow("read-only text area") << "document.getElementById('locked')";
    QTest::newRow("check box") << "document.getElementById('box')";
}

void TestBrowserComponent::refusesPasteWithoutEditableFocus()
{
    QFETCH(QString, field);
    QVERIFY(load("/refusing", InputCounter + "<textarea id=\"locked\" readonly>kept</textarea>"
                                             "<input id=\"box\" type=\"checkbox\" value=\"on\">"));
    evaluate(field + QStringLiteral(".focus()"));

    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->pasteIntoFocusedField(QStringLiteral("text"), done);
             }),
             QVariant(false));
    QCOMPARE(evaluate(QStringLiteral("[document.getElementById('locked').value, "
                                     "document.getElementById('box').value, window.inputs]")),
             QVariant(QVariantList({QStringLiteral("kept"), QStringLiteral("on"), 0})));
}

void TestBrowserComponent::passesAwkwardTextUnchanged_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("double and single quotes") << QStringLiteral("He said \"don't\" and 'no'");
    QTest::newRow("backslashes") << QStringLiteral("C:\\new\\table \\u0041 \\x41 \\");
    QTest::newRow("script end tag") << QStringLiteral("</script><script>alert(1)</script>");
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("emoji beyond the basic plane")
        << QString::fromUtf8("smile \xF0\x9F\x98\x80 thumbs \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    QTest::newRow("breaking out of the call") << QStringLiteral("\"]);alert(1);//')(");
    QTest::newRow("template literal") << QStringLiteral("`${document.cookie}`");
    QTest::newRow("line feeds and tabs") << QStringLiteral("first\n\tsecond\n");
}

void TestBrowserComponent::passesAwkwardTextUnchanged()
{
    QFETCH(QString, text);
    QVERIFY(load("/post", "<form><textarea id=\"area\"></textarea></form>"));
    const QString readBack = QStringLiteral("document.getElementById('area').value");

    QCOMPARE(waitForAnswer([&](auto done) { m_browser->setFormFieldValue(0, 0, text, done); }),
             QVariant(true));
    QCOMPARE(evaluate(readBack), QVariant(text));

    evaluate(QStringLiteral("document.getElementById('area').value = ''; "
                            "document.getElementById('area').focus()"));
    QCOMPARE(waitForAnswer([&](auto done) { m_browser->pasteIntoFocusedField(text, done); }),
             QVariant(true));
    QCOMPARE(evaluate(readBack), QVariant(text));
}

void TestBrowserComponent::decidesOnPopups_data()
{
    QTest::addColumn<bool>("cancel");

    QTest::newRow("pop-ups blocked") << true;
    QTest::newRow("pop-ups allowed") << false;
}

void TestBrowserComponent::decidesOnPopups()
{
    QFETCH(bool, cancel);
    m_server.setResponse("/popup", LocalHttpServer::html("<title>Pop-up</title>"));
    QVERIFY(load("/opener", "<title>Opener</title>"));
    QSignalSpy newWindow(m_browser, &BrowserComponent::NewWindow2);
    connect(m_browser, &BrowserComponent::NewWindow2, this, [cancel](bool *cancelled) {
        QVERIFY(!*cancelled);
        *cancelled = cancel;
    });

    evaluate(QStringLiteral("window.open('/popup'); true"));

    QTRY_COMPARE_WITH_TIMEOUT(newWindow.count(), 1, Timeout);
    if (cancel) {
        // The window would have been made in the same call that raised the event.
        QVERIFY(popups().isEmpty());
        return;
    }
    QCOMPARE(popups().size(), 1);
    QPointer<QWebEngineView> popup = popups().first();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->page()->profile(), m_profile);
    QTRY_COMPARE_WITH_TIMEOUT(popup->url(), m_server.url(QStringLiteral("/popup")), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Pop-up"), Timeout);
    QCOMPARE(m_server.requestCount("/popup"), 1);

    // A pop-up opens pop-ups of its own, without asking the pane.
    popup->page()->runJavaScript(QStringLiteral("window.open('/popup')"));
    QTRY_COMPARE_WITH_TIMEOUT(popups().size(), 2, Timeout);
    QCOMPARE(newWindow.count(), 1);

    // Closing a pop-up leaves the pop-ups it opened.
    popup->page()->runJavaScript(QStringLiteral("window.close()"));
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), Timeout);
    QCOMPARE(popups().size(), 1);
    QPointer<QWebEngineView> nested = popups().first();
    nested->page()->runJavaScript(QStringLiteral("window.close()"));
    QTRY_VERIFY_WITH_TIMEOUT(nested.isNull(), Timeout);
}

void TestBrowserComponent::keepsCookiesAcrossRestart()
{
    m_server.setResponse("/login", {200,
                                    {{"Content-Type", "text/html"},
                                     {"Set-Cookie", "forum_session=abc123; Path=/; HttpOnly"}},
                                    "<title>Logged in</title>"});
    m_server.setResponse("/check", LocalHttpServer::html("<title>Check</title>"));
    {
        std::unique_ptr<QWebEngineProfile> profile(CreateBrowserProfile(m_restartFolder, nullptr));
        QCOMPARE(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
        QVERIFY(profile->persistentStoragePath().startsWith(m_restartFolder.path() + u'/'));
        QVERIFY(profile->cachePath().startsWith(m_restartFolder.path() + u'/'));
        auto browser = std::make_unique<BrowserComponent>(profile.get(), nullptr);
        QSignalSpy complete(browser.get(), &BrowserComponent::DownloadComplete);
        browser->Navigate(m_server.url(QStringLiteral("/login")).toString());
        QVERIFY(complete.wait(Timeout));
    }
    // A new process would find the cookie on disk; in this one the engine writes it shortly
    // after the profile is gone, so wait for it before opening the folder again.
    const auto cookieWritten = [this] {
        QFile cookies(m_restartFolder.filePath(QStringLiteral("browser-profile/Cookies")));
        return cookies.open(QIODevice::ReadOnly) && cookies.readAll().contains("forum_session");
    };
    QTRY_VERIFY_WITH_TIMEOUT(cookieWritten(), Timeout);

    std::unique_ptr<QWebEngineProfile> profile(CreateBrowserProfile(m_restartFolder, nullptr));
    auto browser = std::make_unique<BrowserComponent>(profile.get(), nullptr);
    QSignalSpy complete(browser.get(), &BrowserComponent::DownloadComplete);
    browser->Navigate(m_server.url(QStringLiteral("/check")).toString());
    QVERIFY(complete.wait(Timeout));

    QByteArray cookie;
    for (const LocalHttpServer::Request &request : m_server.requests()) {
        if (request.path == "/check")
            cookie = request.header("Cookie");
    }
    QCOMPARE(cookie, QByteArray("forum_session=abc123"));
}

int main(int argc, char *argv[])
{
    // The folders outlive the application: the engine finishes writing a profile's files
    // only when it shuts down with the application.
    const TempAppFolder folder;
    const TempAppFolder restartFolder;
    QApplication app(argc, argv);
    if (!folder.isValid() || !restartFolder.isValid())
        return 1;
    TestBrowserComponent test(folder.folder(), restartFolder.folder());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_browsercomponent.moc"
