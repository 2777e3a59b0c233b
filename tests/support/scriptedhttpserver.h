#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A server on 127.0.0.1 that plays a scripted response per request path, byte for byte, over
// plain TCP or TLS, and keeps the request bytes it received. For testing clients against
// awkward servers: headers split across packets, no blank line, closing at once, silence.
class ScriptedHttpServer final : public QObject
{
    Q_OBJECT

public:
    struct Script
    {
        // Written in turn, each on its own. With stepped, the first is written at once and
        // each further one only when sendNextPacket() is called; otherwise all go at once.
        QList<QByteArray> packets;
        bool stepped = false;
        // Pauses this long between packets: a slow server that keeps sending.
        int packetGapMs = 0;
        // Reads the request and then neither answers nor closes.
        bool silent = false;
    };

    // A complete response: status line, the given header lines, a blank line and the body.
    static QByteArray response(const QList<QByteArray> &headerLines, const QByteArray &body);

    explicit ScriptedHttpServer(QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    // Listens on a free port, for plain HTTP or, given a certificate and key, for TLS. Plain
    // HTTP may listen on another loopback address, which makes another host.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    bool listenTls(const QString &certificatePath, const QString &keyPath);
    quint16 port() const;
    // The address of the path on this server, with the port written in it.
    QString url(const QByteArray &path) const;

    // A path without a script is answered with an empty 404.
    void setScript(const QByteArray &path, const Script &script);
    // Every connection is closed as soon as it is accepted, before anything is read.
    void setCloseAtOnce(bool closeAtOnce) { m_closeAtOnce = closeAtOnce; }
    // Writes the next packet of the stepped script being played.
    void sendNextPacket();

    // Each request as received, up to and including its blank line.
    const QList<QByteArray> &requests() const { return m_requests; }
    // When each request had come whole, in milliseconds since the server was made.
    const QList<qint64> &requestTimes() const { return m_requestTimes; }
    // Connections that have ended, from either side.
    int closedConnections() const { return m_closedConnections; }

Q_SIGNALS:
    void requestReceived();

private:
    // A response being played on its connection.
    struct Playing
    {
        QPointer<QTcpSocket> socket;
        Script script;
        int next = 0;
    };

    void handleConnections();
    void handleReadyRead(QTcpSocket *socket);
    void writeNext(const std::shared_ptr<Playing> &playing);

    std::unique_ptr<QTcpServer> m_server;
    bool m_secure = false;
    bool m_closeAtOnce = false;
    QHash<QByteArray, Script> m_scripts;
    QHash<QTcpSocket *, QByteArray> m_received;
    QList<QByteArray> m_requests;
    QList<qint64> m_requestTimes;
    QElapsedTimer m_clock;
    QHostAddress m_address = QHostAddress(QHostAddress::LocalHost);
    int m_closedConnections = 0;
    std::shared_ptr<Playing> m_stepped;
};
