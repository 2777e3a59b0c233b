#include "keyringtransfer.h"

#include "forums/forumsfile.h"

#include <memory>

namespace {
// One transfer on its way: the rows still to be asked about, one request at a time.
struct Run
{
    PasswordKeyring &keyring;
    QStringList urls;
    KeyringTransfer transfer;
    QList<int> rows;
    qsizetype next = 0;
    QObject *context;
    KeyringTransferDone done;
};

using Request = void (*)(const std::shared_ptr<Run> &run, int row);

void step(const std::shared_ptr<Run> &run, Request request)
{
    if (run->next == run->rows.size()) {
        run->done(run->transfer);
        return;
    }
    request(run, run->rows.at(run->next++));
}

// Goes on with the next row, or ends the run on the first failure that is not a missing entry.
bool carriedOut(const std::shared_ptr<Run> &run, const KeyringReply &reply)
{
    if (reply.ok() || reply.status == KeyringReply::Status::NotFound)
        return true;
    run->transfer.failure = reply;
    run->done(run->transfer);
    return false;
}

void writeRow(const std::shared_ptr<Run> &run, int row)
{
    const QString login = run->transfer.logins.at(row);
    run->keyring.writePassword(run->urls.at(row), LoginUserName(login), LoginPassword(login),
                               run->context, [run, row](const KeyringReply &reply) {
                                   if (!carriedOut(run, reply))
                                       return;
                                   run->transfer.logins[row] = LoginRecord(
                                       LoginUserName(run->transfer.logins.at(row)), QString());
                                   run->transfer.movedRows.append(row);
                                   step(run, writeRow);
                               });
}

void readRow(const std::shared_ptr<Run> &run, int row)
{
    run->keyring.readPassword(run->urls.at(row), LoginUserName(run->transfer.logins.at(row)),
                              run->context, [run, row](const KeyringReply &reply) {
                                  if (!carriedOut(run, reply))
                                      return;
                                  if (reply.ok()) {
                                      QString &login = run->transfer.logins[row];
                                      login = LoginRecord(LoginUserName(login), reply.password);
                                      run->transfer.movedRows.append(row);
                                  }
                                  step(run, readRow);
                              });
}

void deleteRow(const std::shared_ptr<Run> &run, int row)
{
    run->keyring.deletePassword(run->urls.at(row), LoginUserName(run->transfer.logins.at(row)),
                                run->context, [run, row](const KeyringReply &reply) {
                                    if (!carriedOut(run, reply))
                                        return;
                                    run->transfer.movedRows.append(row);
                                    step(run, deleteRow);
                                });
}

std::shared_ptr<Run> startRun(PasswordKeyring &keyring, const QStringList &urls,
                              const QStringList &logins, QObject *context, KeyringTransferDone done)
{
    auto run = std::make_shared<Run>(Run{keyring, urls, {}, {}, 0, context, std::move(done)});
    run->transfer.logins = logins;
    return run;
}

// Rows of records whose password is, or is not, empty.
QList<int> rowsWhere(const QStringList &logins, bool withPassword)
{
    QList<int> rows;
    for (int row = 0; row < logins.size(); ++row) {
        if (LoginPassword(logins.at(row)).isEmpty() != withPassword)
            rows.append(row);
    }
    return rows;
}

// The entry the read-out writes to learn whether the keyring takes writes; removed again.
const QString CheckAddress = QStringLiteral("keyring check");
} // namespace

void WritePasswordsToKeyring(PasswordKeyring &keyring, const QStringList &urls,
                             const QStringList &logins, QObject *context, KeyringTransferDone done)
{
    auto run = startRun(keyring, urls, logins, context, std::move(done));
    run->rows = rowsWhere(logins, true);
    step(run, writeRow);
}

void ReadPasswordsFromKeyring(PasswordKeyring &keyring, const QStringList &urls,
                              const QStringList &logins, QObject *context, KeyringTransferDone done)
{
    auto run = startRun(keyring, urls, logins, context, std::move(done));
    run->rows = rowsWhere(logins, false);
    if (run->rows.isEmpty()) {
        step(run, readRow);
        return;
    }
    keyring.writePassword(CheckAddress, QString(), QString(), context,
                          [run](const KeyringReply &written) {
                              if (!carriedOut(run, written))
                                  return;
                              run->keyring.deletePassword(CheckAddress, QString(), run->context,
                                                          [run](const KeyringReply &deleted) {
                                                              if (carriedOut(run, deleted))
                                                                  step(run, readRow);
                                                          });
                          });
}

void DeletePasswordsFromKeyring(PasswordKeyring &keyring, const QStringList &urls,
                                const QStringList &logins, const QList<int> &rows, QObject *context,
                                KeyringTransferDone done)
{
    auto run = startRun(keyring, urls, logins, context, std::move(done));
    run->rows = rows;
    step(run, deleteRow);
}
