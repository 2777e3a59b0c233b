#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP server on 127.0.0.1 for tests: it answers each request with the response
// registered for its path (404 when there is none), closes the connection after every
// response and records the requests it has served.
class LocalHttpServer final : public QObject
{
    Q_OBJECT

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response
    {
        int status = 200;
        Headers headers;
        QByteArray body;
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // as sent, query included
        QByteArray path;   // without the query
        Headers headers;
        QByteArray body;

        // The value of the first header of that name, compared without regard to case.
        QByteArray header(const QByteArray &name) const;
    };

    // A 200 response carrying an HTML page in UTF-8.
    static Response html(const QByteArray &page);

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free port of 127.0.0.1.
    bool listen();
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &path) const;

    void setResponse(const QByteArray &path, const Response &response);
    int requestCount(const QByteArray &path) const;
    const QList<Request> &requests() const { return m_requests; }

private:
    void handleConnection();
    void handleReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};
