#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <unistd.h>

namespace {
const QByteArray ActivateRequest = "activate\n";
// A program that is still starting has not opened its socket yet: ask again this often.
constexpr int RetryIntervalMs = 250;
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, int handOverTimeMs, QObject *parent)
    : QObject(parent), m_name(serverName(dataFolder)),
      m_lock(QDir(dataFolder).filePath(QStringLiteral(".kelvadin.lock"))),
      m_attempts(qMax(1, handOverTimeMs / RetryIntervalMs))
{
    // Only a dead owner makes a lock stale, never its age: the program may run for weeks.
    m_lock.setStaleLockTime(0);
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(RetryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &SingleInstance::tryHandOver);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == ActivateRequest)
                    Q_EMIT activationRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName(const QString &dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray key = QByteArray::number(getuid()) + '\n' +
                           (canonical.isEmpty() ? dataFolder : canonical).toUtf8();
    return QStringLiteral("kelvadin-%1-%2")
        .arg(getuid())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24)));
}

bool SingleInstance::claim()
{
    if (m_lock.tryLock(0))
        return true;
    // A folder where no lock can be made at all has no other program in it either; start-up
    // then reports what is wrong with the folder itself.
    return m_lock.error() != QLockFile::LockFailedError;
}

bool SingleInstance::listen()
{
    // A socket file left by a program that crashed would refuse the name.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(m_name);
}

void SingleInstance::handOver()
{
    m_attemptsLeft = m_attempts;
    tryHandOver();
}

void SingleInstance::tryHandOver()
{
    if (m_socket)
        m_socket->deleteLater();
    m_socket = new QLocalSocket(this);
    m_connected = false;
    // The running program closes the connection once it has read the request.
    connect(m_socket, &QLocalSocket::connected, this, [this] {
        m_connected = true;
        m_socket->write(ActivateRequest);
    });
    connect(m_socket, &QLocalSocket::disconnected, this, &SingleInstance::handedOver);
    connect(m_socket, &QLocalSocket::errorOccurred, this, [this] {
        if (m_connected)
            return;
        if (--m_attemptsLeft > 0)
            m_retryTimer.start();
        else
            Q_EMIT handOverFailed();
    });
    m_socket->connectToServer(m_name);
}
