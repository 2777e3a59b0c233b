#pragma once

#include "forums/passwordkeyring.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// How a transfer between the forums' login records and the keyring ended.
struct KeyringTransfer
{
    // The first request the keyring did not carry out; nothing after it was asked.
    std::optional<KeyringReply> failure;
    // The login records ("UserName|Password") as they are to be after the transfer.
    QStringList logins;
    // The rows whose password changed places.
    QList<int> movedRows;
};

using KeyringTransferDone = std::function<void(const KeyringTransfer &transfer)>;

// Writes every password the records hold into the keyring, one request after the other, and
// stops at the first the keyring refuses, so a locked keyring asks the user once. The logins
// given back have those passwords emptied, each record otherwise as it was.
void WritePasswordsToKeyring(PasswordKeyring &keyring, const QStringList &urls,
                             const QStringList &logins, QObject *context, KeyringTransferDone done);

// Reads the keyring's password of every record that holds none. A forum without an entry keeps
// its empty password. A locked keyring answers reads as if it held nothing, so a write is tried
// first: it fails on a locked keyring (or asks the user to unlock it).
void ReadPasswordsFromKeyring(PasswordKeyring &keyring, const QStringList &urls,
                              const QStringList &logins, QObject *context,
                              KeyringTransferDone done);

// Deletes the keyring entries of the given rows; stops at the first failure.
void DeletePasswordsFromKeyring(PasswordKeyring &keyring, const QStringList &urls,
                                const QStringList &logins, const QList<int> &rows, QObject *context,
                                KeyringTransferDone done);
