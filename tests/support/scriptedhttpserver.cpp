#include "scriptedhttpserver.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

QByteArray ScriptedHttpServer::response(const QList<QByteArray> &headerLines,
                                        const QByteArray &body)
{
    QByteArray bytes = "HTTP/1.1 200 OK\r\n";
    for (const QByteArray &line : headerLines)
        bytes += line + "\r\n";
    return bytes + "\r\n" + body;
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    // The server's sockets report their end while they are destroyed with it, and the handler
    // updates the records of this object: the server goes first, while those still exist.
    m_server.reset();
}

bool ScriptedHttpServer::listen(const QHostAddress &address)
{
    m_server = std::make_unique<QTcpServer>();
    m_address = address;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &ScriptedHttpServer::handleConnections);
    return m_server->listen(address);
}

bool ScriptedHttpServer::listenTls(const QString &certificatePath, const QString &keyPath)
{
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(&certificateFile, QSsl::Pem));
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);

    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    m_server = std::move(server);
    m_secure = true;
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &ScriptedHttpServer::handleConnections);
    return m_server->listen(QHostAddress::LocalHost);
}

quint16 ScriptedHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString ScriptedHttpServer::url(const QByteArray &path) const
{
    return QStringLiteral("%1://%2:%3%4")
        .arg(m_secure ? QStringLiteral("https") : QStringLiteral("http"), m_address.toString())
        .arg(port())
        .arg(QString::fromLatin1(path));
}

void ScriptedHttpServer::setScript(const QByteArray &path, const Script &script)
{
    m_scripts.insert(path, script);
}

void ScriptedHttpServer::handleConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            ++m_closedConnections;
            m_received.remove(socket);
            socket->deleteLater();
        });
        if (m_closeAtOnce) {
            socket->abort();
            continue;
        }
        m_received.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handleReadyRead(socket); });
        if (socket->bytesAvailable() > 0)
            handleReadyRead(socket);
    }
}

void ScriptedHttpServer::handleReadyRead(QTcpSocket *socket)
{
    const auto received = m_received.find(socket);
    if (received == m_received.end())
        return;
    received->append(socket->readAll());
    const qsizetype headerEnd = received->indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QByteArray request = received->left(headerEnd + 4);
    m_received.erase(received);
    m_requests.append(request);
    m_requestTimes.append(m_clock.elapsed());

    const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    const QByteArray path =
        target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    const Script script = m_scripts.value(
        m_scripts.contains(target) ? target : path,
        Script{{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}, false, 0, false});
    Q_EMIT requestReceived();
    if (script.silent)
        return;
    auto playing = std::make_shared<Playing>(Playing{socket, script, 0});
    if (script.stepped)
        m_stepped = playing;
    writeNext(playing);
}

void ScriptedHttpServer::sendNextPacket()
{
    if (m_stepped)
        writeNext(m_stepped);
}

void ScriptedHttpServer::writeNext(const std::shared_ptr<Playing> &playing)
{
    QTcpSocket *socket = playing->socket;
    if (!socket)
        return;
    const QList<QByteArray> &packets = playing->script.packets;
    do {
        if (playing->next < packets.size()) {
            socket->write(packets.at(playing->next++));
            socket->flush();
        }
        if (playing->next >= packets.size()) {
            socket->disconnectFromHost();
            return;
        }
    } while (!playing->script.stepped && playing->script.packetGapMs == 0);
    if (playing->script.packetGapMs > 0)
        QTimer::singleShot(playing->script.packetGapMs, this,
                           [this, playing] { writeNext(playing); });
}
