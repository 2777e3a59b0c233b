#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the keyring answered to one request.
struct KeyringReply
{
    enum class Status {
        Done,
        // A read or a removal found no entry: the forum has no password there.
        NotFound,
        // The keyring is locked, or the user or the keyring refused access.
        Refused,
        // No keyring service answered, or it failed in some other way.
        Unavailable,
    };

    Status status = Status::Done;
    // The password read; empty for every other request.
    QString password;
    // The keyring's own words on a failure. Never holds a password.
    QString problem;

    bool ok() const { return status == Status::Done; }
};

// The desktop's keyring as the forum list uses it: one password per forum address and user
// name. Every request answers later, from the event loop, through its callback; a callback is
// dropped when its context object is gone. Requests are answered in the order they were made.
class PasswordKeyring
{
public:
    using Callback = std::function<void(const KeyringReply &reply)>;

    virtual ~PasswordKeyring() = default;

    virtual void readPassword(const QString &address, const QString &userName, QObject *context,
                              Callback done) = 0;
    virtual void writePassword(const QString &address, const QString &userName,
                               const QString &password, QObject *context, Callback done) = 0;
    virtual void deletePassword(const QString &address, const QString &userName, QObject *context,
                                Callback done) = 0;
};
