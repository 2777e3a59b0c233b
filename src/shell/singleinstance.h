#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QTimer>

class QLocalSocket;

// Keeps one running program per data folder. The first start holds a lock file in the folder
// and listens on a local socket; a later start on the same folder finds the lock taken, asks the
// running program to bring its window to the front and ends. A lock left by a crashed program
// is taken over, so it never blocks a start.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // handOverTime: how long a later start keeps asking a program that is still starting.
    explicit SingleInstance(const QString &dataFolder, int handOverTimeMs = 10000,
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process now runs on the data folder. Needs no event loop.
    bool claim();
    // In the running program, after claim(): answers later starts. False when the socket cannot
    // be opened; the program then runs without answering them.
    bool listen();
    // In a later start: asks the running program to come to the front, retrying for a while
    // when it is still starting; ends in handedOver() or handOverFailed().
    void handOver();

    // The local socket's name: from the user and the folder's canonical path, short enough for
    // every platform.
    static QString serverName(const QString &dataFolder);

Q_SIGNALS:
    void activationRequested();
    void handedOver();
    void handOverFailed();

private:
    void tryHandOver();

    QString m_name;
    QLockFile m_lock;
    QLocalServer m_server;
    QLocalSocket *m_socket = nullptr;
    QTimer m_retryTimer;
    int m_attempts;
    int m_attemptsLeft = 0;
    bool m_connected = false;
};
