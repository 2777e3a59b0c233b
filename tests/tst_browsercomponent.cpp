#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/postingformscan.h"
#include "common/textfile.h"
#include "pageinput.h"
#include "pageprobe.h"
#include "support/localhttpserver.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>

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

using Positions = QList<FormFieldPosition>;
using Markup = BrowserComponent::BodyMarkup;
using FieldWrite = BrowserComponent::FieldWrite;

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
    void answersOnceAndLater_data();
    void answersOnceAndLater();
    void failsCallsOfCrashedPage();
    void setsMessageField_data();
    void setsMessageField();
    void refusesMessageFieldWrite_data();
    void refusesMessageFieldWrite();
    void pastesAtCaret_data();
    void pastesAtCaret();
    void refusesPasteWithoutEditableFocus_data();
    void refusesPasteWithoutEditableFocus();
    void passesAwkwardTextUnchanged_data();
    void passesAwkwardTextUnchanged();
    void decidesOnPopups_data();
    void decidesOnPopups();
    void deniesPermissionRequests_data();
    void deniesPermissionRequests();
    void refusesScriptAddresses_data();
    void refusesScriptAddresses();
    void keepsCookiesAcrossRestart();

private:
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    bool load(const QByteArray &path, const QByteArray &page);
    QVariant evaluate(const QString &script) const;
    QList<QWebEngineView *> popups() const;
    Markup readBody(BrowserComponent::BodyParts parts = BrowserComponent::BodyParts::Outer);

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

BrowserComponent::BodyMarkup TestBrowserComponent::readBody(BrowserComponent::BodyParts parts)
{
    return waitForAnswer([&](auto done) { m_browser->readBodyMarkup(this, parts, done); })
        .value<Markup>();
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
    const Markup markup = readBody(BrowserComponent::BodyParts::OuterAndInner);
    QVERIFY(markup.read);
    QVERIFY(markup.hasBody);
    QCOMPARE(markup.address, m_server.url(QStringLiteral("/thread")).toString());
    QCOMPARE(markup.outerHtml,
             QStringLiteral("<body class=\"forum\"><p>Hello <b>world</b></p></body>"));
    QCOMPARE(markup.innerHtml, QStringLiteral("<p>Hello <b>world</b></p>"));
    QVERIFY(!markup.document.isEmpty());
    QCOMPARE(readBody().document, markup.document);
    QCOMPARE(readBody().innerHtml, QString());
}

void TestBrowserComponent::readsEmptyMarkupWithoutBody()
{
    m_server.setResponse("/drawing.svg", {200,
                                          {{"Content-Type", "image/svg+xml"}},
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"});
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(QStringLiteral("/drawing.svg")).toString());
    QVERIFY(complete.wait(Timeout));

    const Markup markup = readBody(BrowserComponent::BodyParts::OuterAndInner);
    QVERIFY(markup.read);
    QVERIFY(!markup.hasBody);
    QCOMPARE(markup.outerHtml, QString());
    QCOMPARE(markup.innerHtml, QString());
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
    MovePointer(view(), {50, 50});
    QVERIFY(status.wait(Timeout));
    QCOMPARE(status.last(), QVariantList({m_server.url(QStringLiteral("/target")).toString()}));

    MovePointer(view(), {50, 400});
    QVERIFY(status.wait(Timeout));
    QCOMPARE(status.last(), QVariantList({QString()}));
}

void TestBrowserComponent::answersOnceAndLater_data()
{
    QTest::addColumn<QString>("goneFirst");

    QTest::newRow("nothing gone: answered later, once") << "nothing";
    QTest::newRow("context gone first: dropped") << "context";
    QTest::newRow("component destroyed first: dropped") << "component";
    QTest::newRow("view destroyed with its window first: failure, later") << "view";
}

void TestBrowserComponent::answersOnceAndLater()
{
    QFETCH(QString, goneFirst);
    QVERIFY(load("/page", "<p>Page</p>"));
    auto context = std::make_unique<QObject>();
    // Stack data, as a caller's would be; the callback must never run after it is gone.
    int answers = 0;
    bool answeredInsideCall = false;
    bool calling = true;
    Markup received;
    m_browser->readBodyMarkup(context.get(), BrowserComponent::BodyParts::Outer,
                              [&](const Markup &markup) {
                                  ++answers;
                                  answeredInsideCall = calling;
                                  received = markup;
                              });
    calling = false;

    if (goneFirst == QLatin1String("context")) {
        context.reset();
    } else if (goneFirst == QLatin1String("component")) {
        cleanup();
    } else if (goneFirst == QLatin1String("view")) {
        delete view();
    }
    QCOMPARE(answers, 0);

    if (goneFirst == QLatin1String("nothing") || goneFirst == QLatin1String("view")) {
        QTRY_COMPARE_WITH_TIMEOUT(answers, 1, Timeout);
        QVERIFY(!answeredInsideCall);
        QCOMPARE(received.read, goneFirst == QLatin1String("nothing"));
    }
    // A later call on a browser is answered after the first would have been.
    if (!m_browser)
        init();
    if (goneFirst != QLatin1String("view"))
        QVERIFY(load("/page", "<p>Page</p>"));
    QCOMPARE(readBody().read, goneFirst != QLatin1String("view"));
    QCOMPARE(answers,
             goneFirst == QLatin1String("nothing") || goneFirst == QLatin1String("view") ? 1 : 0);
}

void TestBrowserComponent::failsCallsOfCrashedPage()
{
    QVERIFY(load("/busy", "<p>Busy</p>"));
    QSignalSpy crashed(m_browser, &BrowserComponent::PageCrashed);
    const qint64 process = view()->page()->renderProcessPid();
    QVERIFY(process > 0);
    // The page is kept busy, so the read stays unanswered until the process is gone.
    evaluate(QStringLiteral("setTimeout(() => { for (;;) {} }, 0); true"));
    auto pending = std::make_shared<std::optional<Markup>>();
    m_browser->readBodyMarkup(this, BrowserComponent::BodyParts::Outer,
                              [pending](const Markup &markup) { *pending = markup; });

    QCOMPARE(::kill(static_cast<pid_t>(process), SIGKILL), 0);

    QVERIFY(crashed.wait(Timeout));
    QTRY_VERIFY_WITH_TIMEOUT(pending->has_value(), Timeout);
    QVERIFY(!pending->value().read);
    QVERIFY(!readBody().read);

    QVERIFY(load("/after", "<p>After</p>"));
    QCOMPARE(readBody().outerHtml, QStringLiteral("<body><p>After</p></body>"));
}

void TestBrowserComponent::setsMessageField_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("written");
    QTest::addColumn<FieldWrite>("result");

    QTest::newRow("hidden and button inputs before the text area")
        << QByteArray("<form><input type=\"hidden\" name=\"sid\" value=\"1\">"
                      "<input type=\"button\" value=\"B\"><input id=\"subject\">"
                      "<textarea id=\"message\"></textarea><input type=\"submit\"></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("fieldset, select list, button and input without attributes before it")
        << QByteArray("<form><fieldset><legend>Post</legend><input id=\"plain\">"
                      "<select id=\"icon\"><option>none</option></select><button>Bold</button>"
                      "</fieldset><textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("search form before the posting form")
        << QByteArray("<form><input id=\"q\"></form><form><input id=\"subject\">"
                      "<textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("upper-case tags")
        << QByteArray("<FORM><INPUT ID=\"subject\"><TEXTAREA ID=\"message\"></TEXTAREA></FORM>")
        << "message" << FieldWrite::Written;
    QTest::newRow("two text areas: the first")
        << QByteArray("<form><textarea id=\"message\"></textarea>"
                      "<textarea id=\"signature\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("hidden text area before the visible one")
        << QByteArray("<form><textarea id=\"raw\" style=\"display:none\"></textarea>"
                      "<input id=\"subject\"><textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("text area replaced by a rich editor, next form's visible one")
        << QByteArray("<form><textarea id=\"raw\" style=\"visibility:hidden\"></textarea>"
                      "<div contenteditable=\"true\"></div></form>"
                      "<form><textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("text areas off screen, too small or read-only are passed over")
        << QByteArray(
               "<form><textarea id=\"away\" style=\"position:absolute;left:-9999px\">"
               "</textarea><textarea id=\"tiny\" style=\"width:1px;height:1px;padding:0;border:0\">"
               "</textarea>"
               "<textarea id=\"rules\" readonly></textarea>"
               "<textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("template and noscript fields are not counted")
        << QByteArray("<form><template><input><textarea></textarea></template>"
                      "<noscript><input id=\"nojs\"></noscript><input id=\"subject\">"
                      "<textarea id=\"message\"></textarea></form>")
        << "message" << FieldWrite::Written;
    QTest::newRow("only hidden text areas")
        << QByteArray("<form><input id=\"subject\"><textarea id=\"raw\" hidden></textarea></form>")
        << "" << FieldWrite::NoVisibleTextArea;
    QTest::newRow("form opened inside a table holds none of its fields")
        << QByteArray("<table><form><tr><td><input id=\"subject\"></td></tr>"
                      "<tr><td><textarea id=\"message\"></textarea></td></tr></form></table>")
        << "" << FieldWrite::NoVisibleTextArea;
    QTest::newRow("no form") << QByteArray("<textarea id=\"message\"></textarea>") << ""
                             << FieldWrite::NoVisibleTextArea;
}

// The scan finds the candidates in the markup the page gives, as auto-insert does; the text
// must land in the control the scan meant.
void TestBrowserComponent::setsMessageField()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, written);
    QFETCH(FieldWrite, result);
    QVERIFY(load("/post", FieldValues + page));
    const Markup markup = readBody();
    const Positions candidates =
        FindMessageFields(SplitLines(PreparePostingMarkup(markup.outerHtml) + CrLf));
    const QVariantMap before = evaluate(QStringLiteral("fieldValues()")).toMap();
    const QString text = QStringLiteral("Message\nwith two lines");

    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->setMessageFieldValue(this, markup.document, candidates, text,
                                                 BrowserComponent::TextKind::Plain, done);
             }).value<FieldWrite>(),
             result);

    QVariantMap expected = before;
    QStringList events;
    if (!written.isEmpty()) {
        expected[written] = text;
        events =
            QStringList{QStringLiteral("input:") + written, QStringLiteral("change:") + written};
    }
    QCOMPARE(evaluate(QStringLiteral("fieldValues()")).toMap(), expected);
    QCOMPARE(evaluate(QStringLiteral("window.fieldEvents")).toStringList(), events);
}

void TestBrowserComponent::refusesMessageFieldWrite_data()
{
    QTest::addColumn<Positions>("candidates");
    QTest::addColumn<bool>("navigatedAway");

    QTest::newRow("input where the text area was expected") << Positions{{1, 1}} << false;
    QTest::newRow("hidden input counted as a field") << Positions{{1, 0}} << false;
    QTest::newRow("form past the last") << Positions{{2, 0}} << false;
    QTest::newRow("field past the last") << Positions{{1, 5}} << false;
    QTest::newRow("negative form index") << Positions{{-1, 0}} << false;
    QTest::newRow("negative field index") << Positions{{1, -1}} << false;
    QTest::newRow("document left after the read") << Positions{{1, 2}} << true;
}

void TestBrowserComponent::refusesMessageFieldWrite()
{
    QFETCH(Positions, candidates);
    QFETCH(bool, navigatedAway);
    // Forms and controls named like the document's and the form's members.
    const QByteArray page = FieldValues + "<form name=\"forms\"><input id=\"q\"></form>"
                                          "<form name=\"body\"><input type=\"hidden\" id=\"sid\">"
                                          "<input id=\"subject\" name=\"elements\">"
                                          "<textarea id=\"message\"></textarea></form>";
    QVERIFY(load("/post", page));
    const Markup markup = readBody();
    if (navigatedAway)
        QVERIFY(load("/other", page));
    const QVariantMap before = evaluate(QStringLiteral("fieldValues()")).toMap();

    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->setMessageFieldValue(this, markup.document, candidates,
                                                 QStringLiteral("text"),
                                                 BrowserComponent::TextKind::Plain, done);
             }).value<FieldWrite>(),
             FieldWrite::Failed);
    QCOMPARE(evaluate(QStringLiteral("fieldValues()")).toMap(), before);
    QCOMPARE(evaluate(QStringLiteral("window.fieldEvents")).toStringList(), QStringList());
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
    QTest::newRow("field in an open shadow root")
        << byId("host") + QStringLiteral(".shadowRoot.getElementById('inner')") << "ab" << 2 << 2
        << "c"
        << "abc|";
    QTest::newRow("maximum length kept") << byId("short") << "abc" << 3 << 3 << "defghijk"
                                         << "abcdefgh";
    QTest::newRow("empty text") << byId("line") << "ab" << 1 << 1 << ""
                                << "a|b";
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
                                           "<input id=\"short\" maxlength=\"8\">"
                                           "<div id=\"host\"></div>"
                                           "<iframe id=\"frame\" src=\"/inner\"></iframe>"
                                           "<script>document.getElementById('host')"
                                           ".attachShadow({mode: 'open'}).innerHTML = "
                                           "'<input id=\"inner\">';</script>"));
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
            return field.getRootNode().activeElement === field;
        })(%1, %2, %3, %4))")
                          .arg(field, js(initial))
                          .arg(selectionStart)
                          .arg(selectionEnd)),
             QVariant(true));
    const QString sentinel = QStringLiteral("clipboard sentinel");
    QGuiApplication::clipboard()->setText(sentinel);

    for (const QString &text : {pasted, QStringLiteral("|")}) {
        QCOMPARE(waitForAnswer([&](auto done) {
                     m_browser->pasteIntoFocusedField(this, text, BrowserComponent::TextKind::Plain,
                                                      done);
                 }),
                 QVariant(true));
    }

    // Editing keeps a space that would collapse as a no-break space.
    QCOMPARE(evaluate(QStringLiteral("(f => f.isContentEditable ? "
                                     "f.innerHTML.replace(/&nbsp;/g, ' ') : f.value)(%1)")
                          .arg(field)),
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
    QTest::newRow("frame of another site") << "document.getElementById('foreign')";
}

void TestBrowserComponent::refusesPasteWithoutEditableFocus()
{
    QFETCH(QString, field);
    m_server.setResponse("/inner", LocalHttpServer::html("<textarea></textarea>"));
    // The same server under another name is another site.
    const QByteArray foreign = "http://localhost:" + QByteArray::number(m_server.port()) + "/inner";
    QVERIFY(load("/refusing", InputCounter +
                                  "<textarea id=\"locked\" readonly>kept</textarea>"
                                  "<input id=\"box\" type=\"checkbox\" value=\"on\">"
                                  "<iframe id=\"foreign\" src=\"" +
                                  foreign + "\"></iframe>"));
    evaluate(field + QStringLiteral(".focus()"));

    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->pasteIntoFocusedField(this, QStringLiteral("text"),
                                                  BrowserComponent::TextKind::Plain, done);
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
    QTest::newRow("control characters") << QStringLiteral("bell \a escape \x1b delete \x7f");
    QTest::newRow("markup with a handler")
        << QStringLiteral("</textarea><img src=x onerror=\"window.ran = true\">");
}

void TestBrowserComponent::passesAwkwardTextUnchanged()
{
    QFETCH(QString, text);
    QVERIFY(load("/post", "<form><textarea id=\"area\"></textarea></form>"));
    const QString readBack = QStringLiteral("document.getElementById('area').value");
    const Markup markup = readBody();

    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->setMessageFieldValue(this, markup.document, {{0, 0}}, text,
                                                 BrowserComponent::TextKind::Plain, done);
             }).value<FieldWrite>(),
             FieldWrite::Written);
    QCOMPARE(evaluate(readBack), QVariant(text));

    evaluate(QStringLiteral("document.getElementById('area').value = ''; "
                            "document.getElementById('area').focus()"));
    QCOMPARE(waitForAnswer([&](auto done) {
                 m_browser->pasteIntoFocusedField(this, text, BrowserComponent::TextKind::Plain,
                                                  done);
             }),
             QVariant(true));
    QCOMPARE(evaluate(readBack), QVariant(text));
    QCOMPARE(evaluate(QStringLiteral("window.ran === undefined")), QVariant(true));
}

void TestBrowserComponent::decidesOnPopups_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("clicked");

    QTest::newRow("page pop-up blocked") << true << false;
    QTest::newRow("page pop-up allowed") << false << false;
    QTest::newRow("clicked new-window link with pop-ups blocked opens here") << true << true;
    QTest::newRow("clicked new-window link with pop-ups allowed") << false << true;
}

void TestBrowserComponent::decidesOnPopups()
{
    QFETCH(bool, cancel);
    QFETCH(bool, clicked);
    m_server.setResponse("/popup", LocalHttpServer::html("<title>Pop-up</title>"));
    QVERIFY(load("/opener", "<title>Opener</title><body style=\"margin:0\">"
                            "<a href=\"/popup\" target=\"_blank\" "
                            "style=\"display:block;height:100px\">New window</a></body>"));
    const QUrl opener = m_server.url(QStringLiteral("/opener"));
    const int requests = m_server.requestCount("/popup");
    QSignalSpy newWindow(m_browser, &BrowserComponent::NewWindow2);
    connect(m_browser, &BrowserComponent::NewWindow2, this, [cancel](bool *cancelled) {
        QVERIFY(!*cancelled);
        *cancelled = cancel;
    });

    if (clicked)
        QVERIFY(ClickInPage(view(), {50, 50}, Timeout));
    else
        evaluate(QStringLiteral("window.open('/popup'); true"));

    QTRY_COMPARE_WITH_TIMEOUT(newWindow.count(), 1, Timeout);
    if (cancel) {
        // The window would have been made in the same call that raised the event.
        QVERIFY(popups().isEmpty());
        const QUrl here = clicked ? m_server.url(QStringLiteral("/popup")) : opener;
        QTRY_COMPARE_WITH_TIMEOUT(view()->url(), here, Timeout);
        QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount("/popup"), requests + (clicked ? 1 : 0),
                                  Timeout);
        return;
    }
    QCOMPARE(popups().size(), 1);
    QCOMPARE(view()->url(), opener);
    QPointer<QWebEngineView> popup = popups().first();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->page()->profile(), m_profile);
    QTRY_COMPARE_WITH_TIMEOUT(popup->url(), m_server.url(QStringLiteral("/popup")), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(popup->windowTitle(), QStringLiteral("Pop-up"), Timeout);
    QCOMPARE(m_server.requestCount("/popup"), requests + 1);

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

void TestBrowserComponent::deniesPermissionRequests_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");

    QTest::newRow("location")
        << "navigator.geolocation.getCurrentPosition(() => window.answer = 'granted', "
           "error => window.answer = 'refused ' + error.code)"
        << "refused 1";
    QTest::newRow("notifications")
        << "Notification.requestPermission().then(result => window.answer = result)"
        << "denied";
}

void TestBrowserComponent::deniesPermissionRequests()
{
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QVERIFY(load("/asking", "<p>Asking</p>"));

    evaluate(request + QStringLiteral("; true"));

    QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("window.answer")), QVariant(answer), Timeout);
}

void TestBrowserComponent::refusesScriptAddresses_data()
{
    QTest::addColumn<QString>("address");

    QTest::newRow("script address") << "javascript:location='/ran'";
    QTest::newRow("mixed case with spaces around") << "  JavaScript:location='/ran'  ";
    QTest::newRow("tab inside the scheme") << "java\tscript:location='/ran'";
}

void TestBrowserComponent::refusesScriptAddresses()
{
    QFETCH(QString, address);
    QVERIFY(load("/shown", "<title>Shown</title>"));
    const QString shown = m_browser->LocationURL();
    QSignalSpy begin(m_browser, &BrowserComponent::DownloadBegin);

    m_browser->Navigate(address);

    QCOMPARE(m_browser->LocationURL(), shown);
    // Had the script run, it would have asked for its page before this one loads.
    QVERIFY(load("/after", "<title>After</title>"));
    QCOMPARE(m_server.requestCount("/ran"), 0);
    QCOMPARE(begin.count(), 1);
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
