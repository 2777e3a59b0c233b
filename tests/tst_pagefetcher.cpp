#include "support/scriptedhttpserver.h"
#include "watcher/fetchrequest.h"
#include "watcher/pagefetcher.h"
#include "watcher/responsemeter.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

constexpr int Timeout = 20000;

using Script = ScriptedHttpServer::Script;

QList<QSslCertificate> testCertificate()
{
    return QSslCertificate::fromPath(QStringLiteral(KELVADIN_TEST_DATA "/localhost-cert.pem"));
}

const QByteArray TestUserAgent = "Mozilla/5.0 (X11; Linux x86_64) KelvadinTest/1.0";

// The plain request; with a Cookie value, also the User-Agent and Cookie lines a browser's
// log-in needs.
QByteArray expectedRequest(const QByteArray &path, const QByteArray &host,
                           const QByteArray &cookie = {})
{
    const QByteArray loggedIn =
        cookie.isEmpty() ? QByteArray()
                         : "User-Agent: " + TestUserAgent + "\r\nCookie: " + cookie + "\r\n";
    return "GET " + path + " HTTP/1.1\r\nHost: " + host +
           "\r\nConnection: close\r\nAccept: */*\r\n" + loggedIn + "\r\n";
}

enum CookieKind { Session, Secure, Expired };

// A cookie as the browser reports it: a host-only cookie's domain is the bare host, a domain
// cookie's begins with a dot.
QNetworkCookie browserCookie(const QByteArray &name, const QByteArray &value, const QString &domain,
                             const QString &path = QStringLiteral("/"), CookieKind kind = Session)
{
    QNetworkCookie cookie(name, value);
    cookie.setDomain(domain);
    cookie.setPath(path);
    cookie.setSecure(kind == Secure);
    if (kind == Expired)
        cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
    return cookie;
}

// A jar holding exactly these cookies, even one that expired after it was stored.
class CookieJar final : public QNetworkCookieJar
{
public:
    explicit CookieJar(const QList<QNetworkCookie> &cookies) { setAllCookies(cookies); }
};

// What one fetch reported, in order.
struct Outcome
{
    qint64 size = -1; // -1 when the fetch did not complete
    QString failure;
    QStringList phases; // without repeats in a row
    QStringList progress;
    int eventsInsideStart = 0; // completed or failed before StartFetch returned
};

// Records a fetcher's signals from the moment it is made.
class FetchRecorder
{
public:
    explicit FetchRecorder(PageFetcher &fetcher)
        : m_completed(&fetcher, &PageFetcher::completed), m_failed(&fetcher, &PageFetcher::failed),
          m_phases(&fetcher, &PageFetcher::phaseText),
          m_progress(&fetcher, &PageFetcher::progressText)
    {}

    int events() const { return int(m_completed.size() + m_failed.size()); }
    bool waitForEvents(int count) const
    {
        return QTest::qWaitFor([&] { return events() >= count; }, Timeout);
    }
    int progressCount() const { return int(m_progress.size()); }

    Outcome outcome() const
    {
        Outcome result;
        if (!m_completed.isEmpty())
            result.size = m_completed.last().at(0).toLongLong();
        if (!m_failed.isEmpty())
            result.failure = m_failed.last().at(0).toString();
        for (const QList<QVariant> &phase : m_phases) {
            if (result.phases.isEmpty() || result.phases.last() != phase.at(0).toString())
                result.phases.append(phase.at(0).toString());
        }
        for (const QList<QVariant> &text : m_progress)
            result.progress.append(text.at(0).toString());
        return result;
    }

private:
    QSignalSpy m_completed;
    QSignalSpy m_failed;
    QSignalSpy m_phases;
    QSignalSpy m_progress;
};

Outcome fetch(PageFetcher &fetcher, const QString &address)
{
    FetchRecorder recorder(fetcher);
    fetcher.StartFetch(address);
    const int eventsInsideStart = recorder.events();
    recorder.waitForEvents(1);
    Outcome outcome = recorder.outcome();
    outcome.eventsInsideStart = eventsInsideStart;
    return outcome;
}

} // namespace

class TestPageFetcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void buildsRequest_data();
    void buildsRequest();
    void rejectsAddress_data();
    void rejectsAddress();
    void encodesAddress_data();
    void encodesAddress();
    void metersResponseSplitAnywhere_data();
    void metersResponseSplitAnywhere();
    void measuresScriptedResponses_data();
    void measuresScriptedResponses();
    void reportsPhasesAndProgress_data();
    void reportsPhasesAndProgress();
    void reportsFailures_data();
    void reportsFailures();
    void metersEndingSplitAnywhere_data();
    void metersEndingSplitAnywhere();
    void failsOnBrokenResponses_data();
    void failsOnBrokenResponses();
    void slowServerThatKeepsSendingIsNotCutOff();
    void abandonedFetchGivesNoEvent();
    void unreportedFailureOfDroppedFetchIsNotReported_data();
    void unreportedFailureOfDroppedFetchIsNotReported();
    void usesSchemeDefaultPorts_data();
    void usesSchemeDefaultPorts();
    void checksCertificates_data();
    void checksCertificates();
    void choosesBrowserCookies_data();
    void choosesBrowserCookies();
    void sendsCookiesToTheirHost_data();
    void sendsCookiesToTheirHost();
    void cookieJarGoneSendsNoCookies();

private:
    ScriptedHttpServer m_server;
    ScriptedHttpServer m_tlsServer;
};

void TestPageFetcher::initTestCase()
{
    QVERIFY(m_server.listen());
    QVERIFY(m_tlsServer.listenTls(QStringLiteral(KELVADIN_TEST_DATA "/localhost-cert.pem"),
                                  QStringLiteral(KELVADIN_TEST_DATA "/localhost-key.pem")));
    QCOMPARE(testCertificate().size(), 1);
}

void TestPageFetcher::buildsRequest_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("request");

    QTest::newRow("http") << "http://forum.example/t/1?page=2" << false << "forum.example" << 0
                          << expectedRequest("/t/1?page=2", "forum.example");
    QTest::newRow("http with a port") << "http://forum.example:8080/t/1" << false << "forum.example"
                                      << 8080 << expectedRequest("/t/1", "forum.example:8080");
    QTest::newRow("https") << "https://forum.example/t/1" << true << "forum.example" << 0
                           << expectedRequest("/t/1", "forum.example");
    QTest::newRow("https with a port")
        << "https://forum.example:8443/t/1" << true << "forum.example" << 8443
        << expectedRequest("/t/1", "forum.example:8443");
    QTest::newRow("scheme in capitals") << "HTTPS://Forum.Example/T" << true << "Forum.Example" << 0
                                        << expectedRequest("/T", "Forum.Example");
    QTest::newRow("no scheme is http") << "forum.example:81/t" << false << "forum.example" << 81
                                       << expectedRequest("/t", "forum.example:81");
    QTest::newRow("no path") << "http://forum.example" << false << "forum.example" << 0
                             << expectedRequest("/", "forum.example");
    QTest::newRow("query without path") << "http://forum.example?t=1" << false << "forum.example"
                                        << 0 << expectedRequest("/?t=1", "forum.example");
    QTest::newRow("fragment stays behind")
        << "http://forum.example/t/1#post-5" << false << "forum.example" << 0
        << expectedRequest("/t/1", "forum.example");
    QTest::newRow("decoded path of an older build")
        << "http://forum.example/caf\u00e9/a b" << false << "forum.example" << 0
        << expectedRequest("/caf%C3%A9/a%20b", "forum.example");
    QTest::newRow("IPv6 literal") << "http://[::1]:8080/t" << false << "::1" << 8080
                                  << expectedRequest("/t", "[::1]:8080");
    QTest::newRow("host beyond ASCII")
        << "http://b\u00fccher.example/" << false << "xn--bcher-kva.example" << 0
        << expectedRequest("/", "xn--bcher-kva.example");
}

void TestPageFetcher::buildsRequest()
{
    QFETCH(QString, address);
    QFETCH(bool, secure);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QByteArray, request);

    const FetchTarget target = ParseFetchAddress(address);
    QVERIFY2(target.ok(), qPrintable(target.error));
    QCOMPARE(target.secure, secure);
    QCOMPARE(target.host, host);
    QCOMPARE(int(target.port), port);
    QCOMPARE(BuildFetchRequest(target), request);
}

void TestPageFetcher::rejectsAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    const QString noHost = QStringLiteral(
        "An error has occurred.\r\nError #: 2\r\nDescription: The address has no host name.");
    const QString badPort =
        QStringLiteral("An error has occurred.\r\nError #: 10\r\nDescription: The port in the "
                       "address is not a number from 1 to 65535.");
    const QString badScheme = QStringLiteral("An error has occurred.\r\nError #: 10\r\n"
                                             "Description: Only http and https addresses can be "
                                             "fetched.");
    QTest::newRow("empty") << "" << noHost;
    QTest::newRow("scheme only") << "http://" << noHost;
    QTest::newRow("path without host") << "https:///t/1" << noHost;
    QTest::newRow("port 0") << "http://forum.example:0/" << badPort;
    QTest::newRow("port 65536") << "http://forum.example:65536/" << badPort;
    QTest::newRow("port not a number") << "http://forum.example:8o/" << badPort;
    QTest::newRow("empty port") << "http://forum.example:/" << badPort;
    QTest::newRow("other scheme") << "ftp://forum.example/" << badScheme;
    QTest::newRow("program page") << "about:blank" << badScheme;
}

void TestPageFetcher::rejectsAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, message);

    PageFetcher fetcher;
    const Outcome outcome = fetch(fetcher, address);
    // The start fails before any connection is tried, reported from the event loop.
    QCOMPARE(outcome.eventsInsideStart, 0);
    QCOMPARE(outcome.failure, message);
    QVERIFY(outcome.phases.isEmpty());
}

void TestPageFetcher::encodesAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("already encoded") << "http://a.example/caf%C3%A9/a%20b?q=%7C"
                                     << "http://a.example/caf%C3%A9/a%20b?q=%7C";
    QTest::newRow("decoded") << "http://a.example/caf\u00e9/a b"
                             << "http://a.example/caf%C3%A9/a%20b";
    QTest::newRow("letter case kept") << "HTTP://A.example/T"
                                      << "HTTP://A.example/T";
    QTest::newRow("control and tab") << "http://a.example/\t\x7f"
                                     << "http://a.example/%09%7F";
}

void TestPageFetcher::encodesAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    QCOMPARE(EncodedAddress(address), encoded);
    QCOMPARE(EncodedAddress(encoded), encoded);
}

void TestPageFetcher::metersResponseSplitAnywhere_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("headerDone");
    QTest::addColumn<qint64>("contentLength");
    QTest::addColumn<qint64>("bodyBytes");

    QTest::newRow("Content-Length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nbody") << true << qint64(1000)
        << qint64(4);
    QTest::newRow("lower-case content-length")
        << QByteArray("HTTP/1.1 200 OK\r\ncontent-length: 1000\r\n\r\nbody") << true << qint64(1000)
        << qint64(4);
    QTest::newRow("first line naming Content-Length decides")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Content-Length: none\r\nContent-Length: 9\r\n\r\n")
        << true << qint64(0) << qint64(0);
    QTest::newRow("lone CR and LF stay in the line")
        << QByteArray("HTTP/1.1 200 OK\r\nA: 1\rContent-Length: 7\nB\r\n\r\n\r\n") << true
        << qint64(0) << qint64(2);
    QTest::newRow("CR breaking the blank line")
        << QByteArray("HTTP/1.1 200 OK\r\n\r\r\n\r\nxy") << true << qint64(0) << qint64(2);
    QTest::newRow("no blank line counts everything")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nhello") << false << qint64(0)
        << qint64(41);
    QTest::newRow("header beyond 40,000 bytes")
        << QByteArray("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(40000, 'x') +
                      "\r\nContent-Length: 3\r\n\r\nabc")
        << true << qint64(3) << qint64(3);
}

// However the bytes arrive, the measurement is the same.
void TestPageFetcher::metersResponseSplitAnywhere()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, headerDone);
    QFETCH(qint64, contentLength);
    QFETCH(qint64, bodyBytes);

    const qsizetype step = response.size() > 1000 ? 997 : 1;
    for (qsizetype split = 0; split <= response.size(); split += step) {
        ResponseMeter meter;
        const bool endedFirst = meter.add(QByteArrayView(response).first(split));
        const bool endedSecond = meter.add(QByteArrayView(response).sliced(split));
        QCOMPARE(meter.headerDone(), headerDone);
        QVERIFY(!(endedFirst && endedSecond));
        QCOMPARE(endedFirst || endedSecond, headerDone);
        QCOMPARE(meter.contentLength(), contentLength);
        QCOMPARE(meter.bodyBytes(), bodyBytes);
        QCOMPARE(meter.totalBytes(), response.size());
    }
    ResponseMeter byteByByte;
    for (const char byte : response)
        byteByByte.add(QByteArrayView(&byte, 1));
    QCOMPARE(byteByByte.bodyBytes(), bodyBytes);
    QCOMPARE(byteByByte.contentLength(), contentLength);
}

void TestPageFetcher::measuresScriptedResponses_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<qint64>("size");

    const QByteArray body(3000, 'b');
    const QByteArray chunked = "bb8\r\n" + body + "\r\n0\r\n\r\n";
    QTest::newRow("with Content-Length")
        << Script{{ScriptedHttpServer::response({"Content-Length: 3000"}, body)}} << qint64(3000);
    QTest::newRow("without Content-Length")
        << Script{{ScriptedHttpServer::response({"Content-Type: text/html"}, body)}}
        << qint64(3000);
    QTest::newRow("lower-case content-length")
        << Script{{ScriptedHttpServer::response({"content-length: 3000"}, body)}} << qint64(3000);
    QTest::newRow("chunked: the framing counts")
        << Script{{ScriptedHttpServer::response({"Transfer-Encoding: chunked"}, chunked)}}
        << qint64(chunked.size());
    QTest::newRow("header split across packets")
        << Script{{"HTTP/1.1 200 OK\r\nContent-Le", "ngth: 3000\r\n\r", "\n" + body.left(10),
                   body.mid(10)},
                  false,
                  20}
        << qint64(3000);
    QTest::newRow("header longer than 40,000 bytes")
        << Script{{ScriptedHttpServer::response({"X-Long: " + QByteArray(40000, 'x')}, body)}}
        << qint64(3000);
    QTest::newRow("chunked with extensions and a trailer")
        << Script{{ScriptedHttpServer::response({"Transfer-Encoding: gzip, chunked"},
                                                "5;name=v\r\nhello\r\n0\r\nX-T: 1\r\n\r\n")}}
        << qint64(30);
    QTest::newRow("body longer than announced counts whole")
        << Script{{ScriptedHttpServer::response({"Content-Length: 1000"}, body)}} << qint64(3000);
    QTest::newRow("error status counts like any page")
        << Script{{"HTTP/1.1 404 Not Found\r\n\r\n" + body}} << qint64(3000);
}

void TestPageFetcher::measuresScriptedResponses()
{
    QFETCH(Script, script);
    QFETCH(qint64, size);

    const QByteArray path = "/t/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
    m_server.setScript(path, script);
    PageFetcher fetcher;
    const int requests = int(m_server.requests().size());
    const Outcome outcome = fetch(fetcher, m_server.url(path));

    QVERIFY2(outcome.failure.isEmpty(), qPrintable(outcome.failure));
    QCOMPARE(outcome.size, size);
    QCOMPARE(fetcher.BodyBytes(), size);
    QCOMPARE(m_server.requests().size(), requests + 1);
    QCOMPARE(m_server.requests().last(),
             expectedRequest(path, "127.0.0.1:" + QByteArray::number(m_server.port())));
}

void TestPageFetcher::reportsPhasesAndProgress_data()
{
    QTest::addColumn<QByteArray>("headerLine");
    QTest::addColumn<QStringList>("progress");
    QTest::newRow("with Content-Length")
        << QByteArray("Content-Length: 1000")
        << QStringList{"", "Downloaded 125 from 1000 (12%)", "Downloaded 250 from 1000 (25%)",
                       "Downloaded 1000 from 1000 (100%)"};
    QTest::newRow("without Content-Length")
        << QByteArray("Content-Type: text/html")
        << QStringList{"", "Downloaded 125 bytes", "Downloaded 250 bytes", "Downloaded 1000 bytes"};
}

void TestPageFetcher::reportsPhasesAndProgress()
{
    QFETCH(QByteArray, headerLine);
    QFETCH(QStringList, progress);

    // The header comes alone; each later packet is sent once the one before was counted.
    m_server.setScript("/progress",
                       Script{{"HTTP/1.1 200 OK\r\n" + headerLine + "\r\n\r\n",
                               QByteArray(125, 'a'), QByteArray(125, 'b'), QByteArray(750, 'c')},
                              true});
    PageFetcher fetcher;
    FetchRecorder recorder(fetcher);
    const int requests = int(m_server.requests().size());
    fetcher.StartFetch(m_server.url("/progress"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.outcome().phases.contains("Receiving response"), Timeout);
    for (int sent = 1; sent <= 3; ++sent) {
        m_server.sendNextPacket();
        QTRY_COMPARE_WITH_TIMEOUT(recorder.progressCount(), sent + 1, Timeout);
    }
    QVERIFY(recorder.waitForEvents(1));

    const Outcome outcome = recorder.outcome();
    QCOMPARE(outcome.size, qint64(1000));
    QCOMPARE(outcome.progress, progress);
    QCOMPARE(outcome.phases,
             (QStringList{"Connecting to the web server", "Sending request", "Request completed",
                          "Receiving response", "Response completed"}));
}

void TestPageFetcher::reportsFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("closeAtOnce");
    QTest::addColumn<QString>("message");

    QTest::newRow("refused port") << "" << false
                                  << "Error occurred.\r\nError #: 0\r\nConnection refused";
    QTest::newRow("server closes at once") << "/any" << true << "Error occurred.\r\nError #: 1\r\n";
    QTest::newRow("server closes without answering")
        << "/empty" << false
        << "Error occurred.\r\nError #: 1\r\n"
           "The server closed the connection without sending a response.";
    QTest::newRow("server sends nothing")
        << "/silent" << false
        << "Error occurred.\r\nError #: 5\r\nTimed out: the server sent nothing for 0.5 seconds.";
}

void TestPageFetcher::reportsFailures()
{
    QFETCH(QString, path);
    QFETCH(bool, closeAtOnce);
    QFETCH(QString, message);

    QString address;
    if (path.isEmpty()) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        address = QStringLiteral("http://127.0.0.1:%1/t").arg(closed.serverPort());
    } else {
        address = m_server.url(path.toLatin1());
    }
    m_server.setScript("/empty", Script{});
    m_server.setScript("/silent", Script{{}, false, 0, true});
    m_server.setCloseAtOnce(closeAtOnce);

    FetchSettings settings;
    settings.timeLimit = std::chrono::milliseconds(500);
    PageFetcher fetcher(settings);
    const Outcome outcome = fetch(fetcher, address);
    m_server.setCloseAtOnce(false);

    QVERIFY2(outcome.failure.startsWith(message), qPrintable(outcome.failure));
    QCOMPARE(outcome.eventsInsideStart, 0);
    QCOMPARE(outcome.size, qint64(-1));
    QCOMPARE(outcome.phases.first(), QStringLiteral("Connecting to the web server"));
}

void TestPageFetcher::metersEndingSplitAnywhere_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<ResponseMeter::Ending>("ending");

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    QTest::newRow("no framing: the close ends it")
        << ok + "\r\nbody" << ResponseMeter::Ending::Whole;
    QTest::newRow("header unfinished")
        << ok + "Content-Length: 4\r\nbody" << ResponseMeter::Ending::HeaderUnfinished;
    QTest::newRow("declared length reached")
        << ok + "Content-Length: 4\r\n\r\nbody" << ResponseMeter::Ending::Whole;
    QTest::newRow("short of the declared length")
        << ok + "content-length: 5\r\n\r\nbody" << ResponseMeter::Ending::ShortOfLength;
    QTest::newRow("last chunk and trailer")
        << ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nbody\r\nA;x=1\r\n0123456789\r\n"
                "0\r\nT: 1\r\n\r\n"
        << ResponseMeter::Ending::Whole;
    QTest::newRow("chunked wins over a length")
        << ok + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n"
        << ResponseMeter::Ending::Whole;
    QTest::newRow("last chunk missing") << ok + "Transfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n"
                                        << ResponseMeter::Ending::LastChunkMissing;
    QTest::newRow("trailer unfinished") << ok + "Transfer-Encoding: chunked\r\n\r\n0\r\nT: 1\r\n"
                                        << ResponseMeter::Ending::LastChunkMissing;
    QTest::newRow("chunk data longer than its size")
        << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nbody\r\n0\r\n\r\n"
        << ResponseMeter::Ending::LastChunkMissing;
    QTest::newRow("size that is no number") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n"
                                            << ResponseMeter::Ending::LastChunkMissing;
}

// Fed the way the fetcher feeds it: bytes the meter may skip are counted unseen, the rest is
// given in pieces split at every position.
void TestPageFetcher::metersEndingSplitAnywhere()
{
    QFETCH(QByteArray, response);
    QFETCH(ResponseMeter::Ending, ending);

    for (qsizetype piece = 1; piece <= response.size(); ++piece) {
        ResponseMeter meter;
        qsizetype at = 0;
        while (at < response.size()) {
            const qint64 left = response.size() - at;
            if (const qint64 skippable = meter.skippableBytes(); skippable > 0) {
                const qint64 skipped = std::min(skippable, left);
                meter.addBody(skipped);
                at += skipped;
            } else {
                const qsizetype size = std::min<qsizetype>(piece, left);
                meter.add(QByteArrayView(response).sliced(at, size));
                at += size;
            }
        }
        QCOMPARE(meter.endingNow(), ending);
        QCOMPARE(meter.totalBytes(), response.size());
    }
}

void TestPageFetcher::failsOnBrokenResponses_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("message");

    const QByteArray half(50000, 'h');
    QTest::newRow("closed before the announced length")
        << Script{{ScriptedHttpServer::response({"Content-Length: 100000"}, half)}}
        << "Error occurred.\r\nError #: 1\r\nThe server closed the connection after 50000 of "
           "the 100000 bytes it announced.";
    QTest::newRow("chunked body without its last chunk")
        << Script{{ScriptedHttpServer::response({"Transfer-Encoding: chunked"},
                                                "c350\r\n" + half + "\r\n")}}
        << "Error occurred.\r\nError #: 1\r\nThe server closed the connection before the end "
           "of the page.";
    QTest::newRow("header never ends")
        << Script{{"HTTP/1.1 200 OK\r\nContent-Length: 50000\r\n" + half}}
        << "Error occurred.\r\nError #: 1\r\nThe server closed the connection before the end "
           "of the response header.";
    QByteArray longHeader = "HTTP/1.1 200 OK\r\n";
    for (int line = 0; line < 1000; ++line)
        longHeader += "X-Pad: " + QByteArray(1000, 'p') + "\r\n";
    QTest::newRow("header of 1 MB") << Script{{longHeader}}
                                    << "Error occurred.\r\nError #: 4\r\nThe response header is "
                                       "longer than 64 KiB.";
    QList<QByteArray> dripping{"HTTP/1.1 200 OK\r\n"};
    for (int line = 0; line < 100; ++line)
        dripping.append("X-Drip: " + QByteArray::number(line) + "\r\n");
    QTest::newRow("header lines that keep coming")
        << Script{dripping, false, 50}
        << "Error occurred.\r\nError #: 5\r\nTimed out: the page took longer than 1 seconds "
           "to arrive.";
}

void TestPageFetcher::failsOnBrokenResponses()
{
    QFETCH(Script, script);
    QFETCH(QString, message);

    const QByteArray path = "/broken/" + QByteArray(QTest::currentDataTag()).toPercentEncoding();
    m_server.setScript(path, script);
    FetchSettings settings;
    settings.wholeFetchLimit = std::chrono::seconds(1);
    PageFetcher fetcher(settings);
    const Outcome outcome = fetch(fetcher, m_server.url(path));

    QCOMPARE(outcome.failure, message);
    QCOMPARE(outcome.size, qint64(-1));
}

void TestPageFetcher::slowServerThatKeepsSendingIsNotCutOff()
{
    QList<QByteArray> packets{"HTTP/1.1 200 OK\r\n\r\n"};
    for (int i = 0; i < 20; ++i)
        packets.append(QByteArray(10, 's'));
    m_server.setScript("/slow", Script{packets, false, 150});
    FetchSettings settings;
    settings.timeLimit = std::chrono::milliseconds(1500);
    PageFetcher fetcher(settings);

    const Outcome outcome = fetch(fetcher, m_server.url("/slow"));
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.size, qint64(200));
}

void TestPageFetcher::abandonedFetchGivesNoEvent()
{
    m_server.setScript("/first", Script{{"HTTP/1.1 200 OK\r\n\r\nfirst", "more"}, true});
    m_server.setScript("/second", Script{{ScriptedHttpServer::response({}, "second page")}});
    PageFetcher fetcher;
    FetchRecorder recorder(fetcher);
    const int requests = int(m_server.requests().size());
    const int closed = m_server.closedConnections();

    fetcher.StartFetch(m_server.url("/first"));
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, Timeout);
    fetcher.StartFetch(m_server.url("/second"));
    QVERIFY(recorder.waitForEvents(1));
    // Both connections are over, so nothing more can come from the first.
    m_server.sendNextPacket();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.closedConnections(), closed + 2, Timeout);
    QCoreApplication::processEvents();

    QCOMPARE(recorder.events(), 1);
    QCOMPARE(recorder.outcome().size, qint64(11));
}

void TestPageFetcher::unreportedFailureOfDroppedFetchIsNotReported_data()
{
    QTest::addColumn<bool>("destroyFetcher");
    QTest::addColumn<QStringList>("failures");
    QTest::newRow("new fetch started")
        << false
        << QStringList{"An error has occurred.\r\nError #: 2\r\nDescription: The address has no "
                       "host name."};
    QTest::newRow("fetcher destroyed") << true << QStringList();
}

// The failure of a start is still to be reported when the fetch is dropped: it never comes.
void TestPageFetcher::unreportedFailureOfDroppedFetchIsNotReported()
{
    QFETCH(bool, destroyFetcher);
    QFETCH(QStringList, failures);

    auto fetcher = std::make_unique<PageFetcher>();
    QStringList reported;
    connect(fetcher.get(), &PageFetcher::failed, this,
            [&reported](const QString &message) { reported.append(message); });
    fetcher->StartFetch(QStringLiteral("ftp://forum.example/"));
    if (destroyFetcher)
        fetcher.reset();
    else
        fetcher->StartFetch(QStringLiteral("http://"));
    // Queued after the failures, this comes after any of them that is still to come.
    bool queuedLater = false;
    QMetaObject::invokeMethod(
        this, [&queuedLater] { queuedLater = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(queuedLater, Timeout);

    QCOMPARE(reported, failures);
}

void TestPageFetcher::usesSchemeDefaultPorts_data()
{
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("http") << false << "http://127.0.0.1/default" << QByteArray("/default");
    QTest::newRow("http without a slash") << false << "http://127.0.0.1" << QByteArray("/");
    QTest::newRow("https") << true << "https://127.0.0.1/default" << QByteArray("/default");
}

// Without a port in the address the request is exactly the plain one, Host without a port.
void TestPageFetcher::usesSchemeDefaultPorts()
{
    QFETCH(bool, secure);
    QFETCH(QString, address);
    QFETCH(QByteArray, path);

    ScriptedHttpServer &server = secure ? m_tlsServer : m_server;
    server.setScript(path, Script{{ScriptedHttpServer::response({}, "default port")}});
    FetchSettings settings;
    settings.httpPort = m_server.port();
    settings.httpsPort = m_tlsServer.port();
    settings.extraCaCertificates = testCertificate();
    PageFetcher fetcher(settings);

    const Outcome outcome = fetch(fetcher, address);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.size, qint64(12));
    QCOMPARE(server.requests().last(), expectedRequest(path, "127.0.0.1"));
}

void TestPageFetcher::checksCertificates_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("certificate trusted") << true;
    QTest::newRow("certificate not trusted") << false;
}

void TestPageFetcher::checksCertificates()
{
    QFETCH(bool, trusted);
    const QByteArray body(5000, 't');
    m_tlsServer.setScript("/secure",
                          Script{{ScriptedHttpServer::response({"Content-Length: 5000"}, body)}});
    FetchSettings settings;
    if (trusted)
        settings.extraCaCertificates = testCertificate();
    PageFetcher fetcher(settings);
    const int requests = int(m_tlsServer.requests().size());

    const Outcome outcome = fetch(fetcher, m_tlsServer.url("/secure"));
    if (trusted) {
        QCOMPARE(outcome.failure, QString());
        QCOMPARE(outcome.size, qint64(5000));
        QCOMPARE(m_tlsServer.requests().last(),
                 expectedRequest("/secure", "127.0.0.1:" + QByteArray::number(m_tlsServer.port())));
    } else {
        QVERIFY2(outcome.failure.startsWith("Error occurred.\r\nError #: 13\r\n"),
                 qPrintable(outcome.failure));
        QCOMPARE(outcome.size, qint64(-1));
        QCOMPARE(m_tlsServer.requests().size(), requests);
    }
}

void TestPageFetcher::choosesBrowserCookies_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("cookie");

    QTest::newRow("host-only and domain cookie on their host")
        << "http://forum.example/" << QByteArray("sid=host; dom=all");
    QTest::newRow("only the domain cookie on a sub-domain")
        << "http://www.forum.example/" << QByteArray("dom=all");
    QTest::newRow("cookie of a path first under it")
        << "http://forum.example/t/1?page=2#p5" << QByteArray("thread=7; sid=host; dom=all");
    QTest::newRow("cookie of a path not on a longer name")
        << "http://forum.example/topics" << QByteArray("sid=host; dom=all");
    QTest::newRow("Secure cookie over https")
        << "https://forum.example/" << QByteArray("sid=host; dom=all; sec=s");
    QTest::newRow("host in capitals and a port")
        << "HTTP://Forum.EXAMPLE:8080/" << QByteArray("sid=host; dom=all");
    QTest::newRow("another host") << "http://other.example/" << QByteArray("other=o");
    QTest::newRow("host that only ends like the domain")
        << "http://notforum.example/" << QByteArray();
    QTest::newRow("parent of the domain") << "http://example/" << QByteArray();
}

// The jar's rules as a browser applies them: host and domain, path, Secure and expiry.
void TestPageFetcher::choosesBrowserCookies()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, cookie);

    const CookieJar jar({
        browserCookie("sid", "host", "forum.example"),
        browserCookie("dom", "all", ".forum.example"),
        browserCookie("thread", "7", "forum.example", "/t"),
        browserCookie("sec", "s", ".forum.example", "/", Secure),
        browserCookie("old", "x", "forum.example", "/", Expired),
        browserCookie("other", "o", "other.example"),
    });
    const FetchTarget target = ParseFetchAddress(address);
    QVERIFY(target.ok());
    QByteArray expected = BuildFetchRequest(target);
    if (!cookie.isEmpty())
        expected.insert(expected.size() - 2,
                        "User-Agent: " + TestUserAgent + "\r\nCookie: " + cookie + "\r\n");
    QCOMPARE(BuildFetchRequest(target, CookiesForFetch(jar, target), TestUserAgent), expected);
}

void TestPageFetcher::sendsCookiesToTheirHost_data()
{
    QTest::addColumn<QList<QNetworkCookie>>("cookies");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("cookie");

    const QString ip = QStringLiteral("127.0.0.1");
    const QString name = QStringLiteral("localhost");
    const QNetworkCookie session = browserCookie("sid", "a1b2", ip);
    QTest::newRow("no cookies: the request as before")
        << QList<QNetworkCookie>{} << false << ip << QByteArray("/t/1") << QByteArray();
    QTest::newRow("host-only cookie to its host") << QList<QNetworkCookie>{session} << false << ip
                                                  << QByteArray("/t/1") << QByteArray("sid=a1b2");
    QTest::newRow("cookies of the path and of the site")
        << QList<QNetworkCookie>{session, browserCookie("view", "flat", ip, "/t")} << false << ip
        << QByteArray("/t/1") << QByteArray("view=flat; sid=a1b2");
    QTest::newRow("cookie of another path")
        << QList<QNetworkCookie>{browserCookie("view", "flat", ip, "/t")} << false << ip
        << QByteArray("/forum") << QByteArray();
    QTest::newRow("Secure cookie over http")
        << QList<QNetworkCookie>{browserCookie("sec", "s1", ip, "/", Secure)} << false << ip
        << QByteArray("/t/1") << QByteArray();
    QTest::newRow("Secure cookie over https")
        << QList<QNetworkCookie>{session, browserCookie("sec", "s1", ip, "/", Secure)} << true << ip
        << QByteArray("/t/1") << QByteArray("sid=a1b2; sec=s1");
    QTest::newRow("expired cookie")
        << QList<QNetworkCookie>{browserCookie("old", "o1", ip, "/", Expired)} << false << ip
        << QByteArray("/t/1") << QByteArray();
    QTest::newRow("cookie of another host")
        << QList<QNetworkCookie>{browserCookie("lh", "l1", name)} << false << ip
        << QByteArray("/t/1") << QByteArray();
    QTest::newRow("each host its own cookie")
        << QList<QNetworkCookie>{session, browserCookie("lh", "l1", name)} << false << name
        << QByteArray("/t/1") << QByteArray("lh=l1");
}

// The server sees the cookies of its host and path, and the User-Agent only with them.
void TestPageFetcher::sendsCookiesToTheirHost()
{
    QFETCH(QList<QNetworkCookie>, cookies);
    QFETCH(bool, secure);
    QFETCH(QString, host);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, cookie);

    ScriptedHttpServer &server = secure ? m_tlsServer : m_server;
    server.setScript(path, Script{{ScriptedHttpServer::response({}, "members only")}});
    FetchSettings settings;
    settings.extraCaCertificates = testCertificate();
    PageFetcher fetcher(settings);
    const CookieJar jar(cookies);
    fetcher.setCookieSource(&jar, TestUserAgent);

    const QByteArray hostHeader = host.toLatin1() + ':' + QByteArray::number(server.port());
    const QString address = QStringLiteral("%1://%2%3")
                                .arg(secure ? QStringLiteral("https") : QStringLiteral("http"),
                                     QString::fromLatin1(hostHeader), QString::fromLatin1(path));
    const Outcome outcome = fetch(fetcher, address);
    QCOMPARE(outcome.failure, QString());
    QCOMPARE(outcome.size, qint64(12));
    QCOMPARE(server.requests().last(), expectedRequest(path, hostHeader, cookie));
}

void TestPageFetcher::cookieJarGoneSendsNoCookies()
{
    m_server.setScript("/gone", Script{{ScriptedHttpServer::response({}, "guest page")}});
    PageFetcher fetcher;
    auto jar = std::make_unique<CookieJar>(
        QList<QNetworkCookie>{browserCookie("sid", "a1b2", QStringLiteral("127.0.0.1"))});
    fetcher.setCookieSource(jar.get(), TestUserAgent);
    jar.reset();

    const Outcome outcome = fetch(fetcher, m_server.url("/gone"));
    QCOMPARE(outcome.size, qint64(10));
    QCOMPARE(m_server.requests().last(),
             expectedRequest("/gone", "127.0.0.1:" + QByteArray::number(m_server.port())));
}

QTEST_GUILESS_MAIN(TestPageFetcher)
#include "tst_pagefetcher.moc"
