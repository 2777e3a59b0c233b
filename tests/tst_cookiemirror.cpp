#include "browser/browsercookiemirror.h"
#include "browser/browserprofile.h"
#include "support/localhttpserver.h"
#include "support/tempappfolder.h"
#include "watcher/pagefetcher.h"

#include <QApplication>
#include <QFile>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

namespace {

constexpr int Timeout = 20000;

// "name=value" of each cookie, as the jar yields them.
QStringList nameValues(const QList<QNetworkCookie> &cookies)
{
    QStringList result;
    for (const QNetworkCookie &cookie : cookies)
        result.append(QString::fromLatin1(cookie.name() + '=' + cookie.value()));
    return result;
}

LocalHttpServer::Response settingCookie(const QByteArray &setCookie)
{
    LocalHttpServer::Response response = LocalHttpServer::html("<p>Welcome</p>");
    response.headers.append({"Set-Cookie", setCookie});
    return response;
}

} // namespace

class TestCookieMirror : public QObject
{
    Q_OBJECT

public:
    TestCookieMirror(const AppFolder &profileFolder, const AppFolder &earlierSessionFolder)
        : m_profileFolder(profileFolder), m_earlierSessionFolder(earlierSessionFolder)
    {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void followsLogInChangeAndLogOut();
    void startsWithLogInOfEarlierSession();

private:
    // Loads the page in the browser profile, as the user's browsing would.
    bool browse(QWebEngineProfile *profile, const QString &path);
    // Fetches the page as the reply watcher does, sending the mirror's cookies; the request
    // the server received.
    LocalHttpServer::Request fetchWith(const BrowserCookieMirror &mirror, const QString &path);

    AppFolder m_profileFolder;
    AppFolder m_earlierSessionFolder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
};

void TestCookieMirror::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_server.setResponse("/thread", LocalHttpServer::html("<p>Members only</p>"));
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestCookieMirror::cleanupTestCase()
{
    delete m_profile;
}

bool TestCookieMirror::browse(QWebEngineProfile *profile, const QString &path)
{
    QWebEnginePage page(profile);
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(m_server.url(path));
    return loaded.wait(Timeout) && loaded.first().first().toBool();
}

LocalHttpServer::Request TestCookieMirror::fetchWith(const BrowserCookieMirror &mirror,
                                                     const QString &path)
{
    PageFetcher fetcher;
    fetcher.setCookieSource(&mirror, mirror.userAgent());
    QSignalSpy completed(&fetcher, &PageFetcher::completed);
    const qsizetype requests = m_server.requests().size();
    fetcher.StartFetch(m_server.url(path).toString());
    if (!completed.wait(Timeout) || m_server.requests().size() != requests + 1)
        return {};
    return m_server.requests().last();
}

void TestCookieMirror::followsLogInChangeAndLogOut()
{
    BrowserCookieMirror mirror(m_profile);
    const QUrl thread = m_server.url(QStringLiteral("/thread"));

    m_server.setResponse("/login", settingCookie("sid=member1; Path=/; HttpOnly"));
    QVERIFY(browse(m_profile, QStringLiteral("/login")));
    QTRY_COMPARE_WITH_TIMEOUT(nameValues(mirror.cookiesForUrl(thread)), QStringList{"sid=member1"},
                              Timeout);
    LocalHttpServer::Request request = fetchWith(mirror, QStringLiteral("/thread"));
    QCOMPARE(request.header("Cookie"), QByteArray("sid=member1"));
    QCOMPARE(request.header("User-Agent"), m_profile->httpUserAgent().toLatin1());
    QVERIFY(!request.header("User-Agent").isEmpty());

    // A changed cookie replaces the old one.
    m_server.setResponse("/renew", settingCookie("sid=member2; Path=/; HttpOnly"));
    QVERIFY(browse(m_profile, QStringLiteral("/renew")));
    QTRY_COMPARE_WITH_TIMEOUT(nameValues(mirror.cookiesForUrl(thread)), QStringList{"sid=member2"},
                              Timeout);

    // Logging out expires the cookie: the thread is fetched as a guest again.
    m_server.setResponse("/logout",
                         settingCookie("sid=; Path=/; Expires=Thu, 01 Jan 1970 00:00:00 GMT"));
    QVERIFY(browse(m_profile, QStringLiteral("/logout")));
    QTRY_VERIFY_WITH_TIMEOUT(mirror.cookiesForUrl(thread).isEmpty(), Timeout);
    request = fetchWith(mirror, QStringLiteral("/thread"));
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("Cookie"), QByteArray());
    QCOMPARE(request.header("User-Agent"), QByteArray());
}

// A log-in kept on disk from an earlier session is there before any page is shown, and
// logging out in this session ends it.
void TestCookieMirror::startsWithLogInOfEarlierSession()
{
    m_server.setResponse("/kept/login", settingCookie("kept=k1; Path=/kept; Max-Age=3600"));
    {
        std::unique_ptr<QWebEngineProfile> profile(
            CreateBrowserProfile(m_earlierSessionFolder, nullptr));
        QVERIFY(browse(profile.get(), QStringLiteral("/kept/login")));
    }
    // The engine writes the cookie shortly after its profile is gone.
    const auto cookieWritten = [this] {
        QFile cookies(m_earlierSessionFolder.filePath(QStringLiteral("browser-profile/Cookies")));
        return cookies.open(QIODevice::ReadOnly) && cookies.readAll().contains("kept");
    };
    QTRY_VERIFY_WITH_TIMEOUT(cookieWritten(), Timeout);

    std::unique_ptr<QWebEngineProfile> profile(
        CreateBrowserProfile(m_earlierSessionFolder, nullptr));
    BrowserCookieMirror mirror(profile.get());
    const QUrl thread = m_server.url(QStringLiteral("/kept/t/1"));
    QCOMPARE(nameValues(mirror.cookiesForUrl(thread)), QStringList{"kept=k1"});
    QVERIFY(mirror.cookiesForUrl(m_server.url(QStringLiteral("/thread"))).isEmpty());

    m_server.setResponse("/kept/logout", settingCookie("kept=; Path=/kept; Max-Age=0"));
    QVERIFY(browse(profile.get(), QStringLiteral("/kept/logout")));
    QTRY_VERIFY_WITH_TIMEOUT(mirror.cookiesForUrl(thread).isEmpty(), Timeout);
}

int main(int argc, char *argv[])
{
    // The folders outlive the application: the engine finishes writing a profile's files
    // only when it shuts down with the application.
    const TempAppFolder profileFolder;
    const TempAppFolder earlierSessionFolder;
    QApplication app(argc, argv);
    if (!profileFolder.isValid() || !earlierSessionFolder.isValid())
        return 1;
    TestCookieMirror test(profileFolder.folder(), earlierSessionFolder.folder());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cookiemirror.moc"
