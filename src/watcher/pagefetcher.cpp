#include "pagefetcher.h"

#include "watcher/fetchrequest.h"

#include <QNetworkCookieJar>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The socket keeps at most this much unread; the rest waits in the system until counted. Small
// enough that the socket's buffer is reused from the heap instead of being mapped afresh (and
// faulted in) for every piece, which made large pages slower to count than curl fetches them.
constexpr qint64 ReadBufferBytes = 64 * 1024;
// While the header is being looked for, bytes are looked at in pieces of this size.
constexpr qint64 HeaderPieceBytes = 16 * 1024;

QString startMessage(int number, const QString &description)
{
    return QStringLiteral("An error has occurred.\r\nError #: %1\r\nDescription: %2")
        .arg(number)
        .arg(description);
}

QString errorMessage(int number, const QString &description)
{
    return QStringLiteral("Error occurred.\r\nError #: %1\r\n%2").arg(number).arg(description);
}

// Null when there is no progress to show.
QString progressOf(qint64 bodyBytes, qint64 contentLength)
{
    if (contentLength <= 0)
        return QStringLiteral("Downloaded %1 bytes").arg(bodyBytes);
    // Halves round to the even neighbour; a percentage beyond a 16-bit number is not shown.
    const double percent = std::nearbyint(static_cast<double>(bodyBytes) / (contentLength / 100.0));
    if (!(std::abs(percent) <= std::numeric_limits<qint16>::max()))
        return QString();
    return QStringLiteral("Downloaded %1 from %2 (%3%)")
        .arg(bodyBytes)
        .arg(contentLength)
        .arg(static_cast<int>(percent));
}

QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(static_cast<double>(limit.count()) / 1000.0);
}

// Null when the response is whole.
QString incompleteDescription(const ResponseMeter &meter)
{
    switch (meter.endingNow()) {
    case ResponseMeter::Ending::Whole:
        break;
    case ResponseMeter::Ending::HeaderUnfinished:
        return QStringLiteral("The server closed the connection before the end of the response "
                              "header.");
    case ResponseMeter::Ending::ShortOfLength:
        return QStringLiteral("The server closed the connection after %1 of the %2 bytes it "
                              "announced.")
            .arg(meter.bodyBytes())
            .arg(meter.declaredLength());
    case ResponseMeter::Ending::LastChunkMissing:
        return QStringLiteral("The server closed the connection before the end of the page.");
    }
    return QString();
}

} // namespace

PageFetcher::PageFetcher(QObject *parent) : PageFetcher(FetchSettings(), parent) {}

PageFetcher::PageFetcher(const FetchSettings &settings, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(m_settings.timeLimit);
    connect(&m_timeLimit, &QTimer::timeout, this, &PageFetcher::handleTimeLimit);
    m_wholeFetchLimit.setSingleShot(true);
    m_wholeFetchLimit.setInterval(m_settings.wholeFetchLimit);
    connect(&m_wholeFetchLimit, &QTimer::timeout, this, &PageFetcher::handleWholeFetchLimit);
}

PageFetcher::~PageFetcher()
{
    dropSocket();
}

void PageFetcher::setCookieSource(const QNetworkCookieJar *jar, const QByteArray &userAgent)
{
    m_cookieJar = jar;
    m_userAgent = userAgent;
}

void PageFetcher::StartFetch(const QString &address)
{
    dropSocket();
    ++m_fetchNumber;
    m_meter = ResponseMeter();
    m_requestBytesWritten = 0;

    const FetchTarget target = ParseFetchAddress(address);
    if (!target.ok()) {
        fail(startMessage(target.errorNumber, target.error));
        return;
    }
    if (target.secure && !QSslSocket::supportsSsl()) {
        fail(startMessage(QAbstractSocket::SslInternalError,
                          QStringLiteral("Secure connections are not available.")));
        return;
    }
    m_request = m_cookieJar
                    ? BuildFetchRequest(target, CookiesForFetch(*m_cookieJar, target), m_userAgent)
                    : BuildFetchRequest(target);
    Q_EMIT progressText(QString());

    QSslSocket *secureSocket = target.secure ? new QSslSocket(this) : nullptr;
    m_socket = secureSocket ? secureSocket : new QTcpSocket(this);
    m_socket->setReadBufferSize(ReadBufferBytes);
    if (secureSocket) {
        QSslConfiguration configuration = secureSocket->sslConfiguration();
        configuration.addCaCertificates(m_settings.extraCaCertificates);
        secureSocket->setSslConfiguration(configuration);
        connect(secureSocket, &QSslSocket::encrypted, this, &PageFetcher::handleConnected);
    } else {
        connect(m_socket, &QTcpSocket::connected, this, &PageFetcher::handleConnected);
    }
    connect(m_socket, &QTcpSocket::bytesWritten, this, &PageFetcher::handleBytesWritten);
    connect(m_socket, &QTcpSocket::readyRead, this, &PageFetcher::handleReadyRead);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PageFetcher::handleError);
    connect(m_socket, &QTcpSocket::disconnected, this, &PageFetcher::handleDisconnected);

    Q_EMIT phaseText(QStringLiteral("Connecting to the web server"));
    m_timeLimit.start();
    m_wholeFetchLimit.start();
    const quint16 defaultPort = target.secure ? m_settings.httpsPort : m_settings.httpPort;
    const quint16 port = target.port != 0 ? target.port : defaultPort;
    if (secureSocket)
        secureSocket->connectToHostEncrypted(target.host, port);
    else
        m_socket->connectToHost(target.host, port);
}

void PageFetcher::handleConnected()
{
    m_timeLimit.start();
    m_socket->write(m_request);
    Q_EMIT phaseText(QStringLiteral("Sending request"));
}

void PageFetcher::handleBytesWritten(qint64 bytes)
{
    m_timeLimit.start();
    m_requestBytesWritten += bytes;
    if (m_requestBytesWritten == m_request.size())
        Q_EMIT phaseText(QStringLiteral("Request completed"));
}

void PageFetcher::handleReadyRead()
{
    m_timeLimit.start();
    Q_EMIT phaseText(QStringLiteral("Receiving response"));
    const bool headerWasDone = m_meter.headerDone();
    while (m_socket->bytesAvailable() > 0) {
        // Bytes the meter need not see (a page's body, a chunk's data) are counted unread.
        if (const qint64 skippable = m_meter.skippableBytes(); skippable > 0) {
            m_meter.addBody(m_socket->skip(std::min(skippable, m_socket->bytesAvailable())));
        } else {
            const QByteArray piece = m_socket->read(HeaderPieceBytes);
            if (piece.isEmpty())
                break;
            m_meter.add(piece);
        }
        if (m_meter.headerTooLong()) {
            fail(errorMessage(QAbstractSocket::SocketResourceError,
                              QStringLiteral("The response header is longer than %1 KiB.")
                                  .arg(ResponseMeter::MaxHeaderBytes / 1024)));
            return;
        }
    }
    // The data in which the header ends shows no progress yet.
    if (!headerWasDone)
        return;
    const QString progress = progressOf(m_meter.bodyBytes(), m_meter.contentLength());
    if (!progress.isNull())
        Q_EMIT progressText(progress);
}

void PageFetcher::handleError()
{
    // A server closing the connection ends the response: disconnected() follows.
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    fail(errorMessage(m_socket->error(), m_socket->errorString()));
}

void PageFetcher::handleDisconnected()
{
    if (m_socket->bytesAvailable() > 0)
        handleReadyRead();
    if (!m_socket)
        return;
    // Without a single byte there is nothing to measure, and a size of 0 would later look
    // like a grown page.
    if (m_meter.totalBytes() == 0) {
        fail(errorMessage(
            QAbstractSocket::RemoteHostClosedError,
            QStringLiteral("The server closed the connection without sending a response.")));
        return;
    }
    if (const QString incomplete = incompleteDescription(m_meter); !incomplete.isNull()) {
        fail(errorMessage(QAbstractSocket::RemoteHostClosedError, incomplete));
        return;
    }
    const qint64 bodyBytes = m_meter.bodyBytes();
    dropSocket();
    Q_EMIT phaseText(QStringLiteral("Response completed"));
    Q_EMIT completed(bodyBytes);
}

void PageFetcher::handleTimeLimit()
{
    fail(errorMessage(QAbstractSocket::SocketTimeoutError,
                      QStringLiteral("Timed out: the server sent nothing for %1 seconds.")
                          .arg(seconds(m_settings.timeLimit))));
}

void PageFetcher::handleWholeFetchLimit()
{
    fail(errorMessage(QAbstractSocket::SocketTimeoutError,
                      QStringLiteral("Timed out: the page took longer than %1 seconds to arrive.")
                          .arg(seconds(m_settings.wholeFetchLimit))));
}

// The failure is reported from the event loop, never inside StartFetch, where the socket may
// also fail at once; a newer StartFetch or the fetcher's end cancels the report.
void PageFetcher::fail(const QString &message)
{
    dropSocket();
    QMetaObject::invokeMethod(
        this,
        [this, message, fetch = m_fetchNumber] {
            if (fetch == m_fetchNumber)
                Q_EMIT failed(message);
        },
        Qt::QueuedConnection);
}

// The socket may be the sender of the signal being handled, so it goes once control is
// back in the event loop.
void PageFetcher::dropSocket()
{
    m_timeLimit.stop();
    m_wholeFetchLimit.stop();
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}
