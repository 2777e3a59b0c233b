#pragma once

#include "watcher/responsemeter.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <chrono>

class QNetworkCookieJar;
class QTcpSocket;

// How a PageFetcher connects. The program uses the defaults; tests shorten the time limit,
// play the schemes' default ports on their own server and trust their own certificate.
struct FetchSettings
{
    // A connection that does not complete, or a server that sends nothing, for this long
    // fails the fetch.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(60);
    // A fetch that takes longer than this in all fails too, however steadily the server sends.
    std::chrono::milliseconds wholeFetchLimit = std::chrono::minutes(10);
    quint16 httpPort = 80;
    quint16 httpsPort = 443;
    // Trusted for https besides the system's certificates.
    QList<QSslCertificate> extraCaCertificates;
};

// Measures one web page: sends a plain HTTP/1.1 GET that asks the server to close the
// connection, and when it does, reports how many bytes followed the response header. The
// status and redirects are not looked at; the number is only compared with an earlier one of
// the same kind. A response cut short (before the header's end, the declared length or the
// last chunk) fails, so that it is never taken for a changed page. Everything runs in the
// socket's signals: completed() and failed() always come from the event loop, never from inside
// StartFetch.
class PageFetcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageFetcher)

public:
    explicit PageFetcher(QObject *parent = nullptr);
    explicit PageFetcher(const FetchSettings &settings, QObject *parent = nullptr);
    ~PageFetcher() override;

    // Starts measuring the page; a fetch still in progress, or one whose failure is still to be
    // reported, is dropped without any event. An address that cannot be fetched fails without
    // a connection being tried.
    void StartFetch(const QString &address);
    // The bytes after the header received so far (all bytes while no header end has come).
    qint64 BodyBytes() const { return m_meter.bodyBytes(); }

    // Each later request carries the jar's cookies for its address, as a browser sends them,
    // and, with them, this User-Agent; a page that only members can read is then measured as
    // the member sees it. Without a jar, or once the jar is gone, requests carry neither.
    void setCookieSource(const QNetworkCookieJar *jar, const QByteArray &userAgent);

Q_SIGNALS:
    void completed(qint64 bodyBytes);
    // The whole text of the error message.
    void failed(const QString &message);
    // The phase of the fetch (status panel 2) and the download progress (status panel 3).
    void phaseText(const QString &text);
    void progressText(const QString &text);

private:
    void handleConnected();
    void handleBytesWritten(qint64 bytes);
    void handleReadyRead();
    void handleError();
    void handleDisconnected();
    void handleTimeLimit();
    void handleWholeFetchLimit();
    void fail(const QString &message);
    void dropSocket();

    FetchSettings m_settings;
    QPointer<const QNetworkCookieJar> m_cookieJar;
    QByteArray m_userAgent;
    QTcpSocket *m_socket = nullptr;
    QTimer m_timeLimit;
    QTimer m_wholeFetchLimit;
    ResponseMeter m_meter;
    QByteArray m_request;
    qint64 m_requestBytesWritten = 0;
    // Counts the fetches started, so the failure of a dropped one is never reported.
    quint64 m_fetchNumber = 0;
};
