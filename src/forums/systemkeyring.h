#pragma once

#include "forums/passwordkeyring.h"

// The desktop's keyring through QtKeychain (the Secret Service on Linux). Entries are kept
// under the program's name, one per "address|user name" (neither holds a "|"), as text.
class SystemKeyring final : public PasswordKeyring
{
public:
    explicit SystemKeyring(const QString &programName);

    void readPassword(const QString &address, const QString &userName, QObject *context,
                      Callback done) override;
    void writePassword(const QString &address, const QString &userName, const QString &password,
                       QObject *context, Callback done) override;
    void deletePassword(const QString &address, const QString &userName, QObject *context,
                        Callback done) override;

private:
    QString m_service;
};
