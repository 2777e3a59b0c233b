#include "systemkeyring.h"

#include <qt6keychain/keychain.h>

namespace {
QString entryKey(const QString &address, const QString &userName)
{
    return address + QLatin1Char('|') + userName;
}

KeyringReply::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeyringReply::Status::Done;
    case QKeychain::EntryNotFound:
        return KeyringReply::Status::NotFound;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return KeyringReply::Status::Refused;
    default:
        return KeyringReply::Status::Unavailable;
    }
}

// Starts the job and answers through done once it finishes; the job deletes itself.
void run(QKeychain::Job *job, const QString &key, QObject *context,
         const PasswordKeyring::Callback &done)
{
    // QtKeychain's own fallback keeps passwords in a plain settings file: never here.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        KeyringReply reply;
        reply.status = statusOf(finished->error());
        if (reply.ok()) {
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                reply.password = read->textData();
        } else {
            reply.problem = finished->errorString();
        }
        done(reply);
    });
    job->start();
}
} // namespace

SystemKeyring::SystemKeyring(const QString &programName) : m_service(programName) {}

void SystemKeyring::readPassword(const QString &address, const QString &userName, QObject *context,
                                 Callback done)
{
    run(new QKeychain::ReadPasswordJob(m_service), entryKey(address, userName), context, done);
}

void SystemKeyring::writePassword(const QString &address, const QString &userName,
                                  const QString &password, QObject *context, Callback done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setTextData(password);
    run(job, entryKey(address, userName), context, done);
}

void SystemKeyring::deletePassword(const QString &address, const QString &userName,
                                   QObject *context, Callback done)
{
    run(new QKeychain::DeletePasswordJob(m_service), entryKey(address, userName), context, done);
}
