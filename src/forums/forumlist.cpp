#include "forumlist.h"

#include "common/listrows.h"
#include "common/prompts.h"
#include "common/webaddress.h"
#include "forums/forumsfile.h"
#include "forums/keyringtransfer.h"

namespace {
const QString NewForumLogin = QStringLiteral("Enter Username|");
const QString SaveFailureWording =
    QStringLiteral("There was an error saving your logins.\r\n\r\nError Number {number}\r\n{why}");

// The keyring's own words on a failure, after what they mean to the user.
QString keyringProblem(const KeyringReply &reply)
{
    const QString meaning = reply.status == KeyringReply::Status::Refused
                                ? QStringLiteral("The system keyring is locked or refused access")
                                : QStringLiteral("No system keyring service answered");
    if (reply.problem.isEmpty())
        return meaning + u'.';
    return meaning + QStringLiteral(": ") + reply.problem;
}
} // namespace

ForumList::ForumList(const AppFolder &folder, Prompts &prompts, const QString &promptTitle,
                     QObject *parent)
    : QObject(parent), m_folder(folder), m_prompts(prompts), m_promptTitle(promptTitle),
      m_urls(this), m_logins(this), m_selection(&m_urls, this)
{
    m_urls.setObjectName(QStringLiteral("lstPosts2"));
    m_logins.setObjectName(QStringLiteral("lstLogins"));
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this,
            &ForumList::handleSelectionChanged);
}

int ForumList::selectedRow() const
{
    const QModelIndexList selected = m_selection.selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool ForumList::isRow(int row) const
{
    return row >= 0 && row < m_urls.rowCount();
}

std::optional<Failure> ForumList::LoadForums()
{
    const QString path = m_folder.filePath(DataFile::Forums);
    NarrowToOwner(path);
    const Result<ForumRows> rows = ReadForumsFile(path);
    if (!rows.ok())
        return rows.failure();
    m_selection.clear();
    m_urls.setStringList(rows->urls);
    m_logins.setStringList(rows->logins);
    m_encoding = rows->encoding;
    return std::nullopt;
}

bool ForumList::SaveForums(FailureReport report)
{
    const Result<TextEncoding> written =
        WriteForumsFile(m_folder.filePath(DataFile::Forums), m_urls.stringList(),
                        m_logins.stringList(), m_encoding);
    const bool tell = m_saveFailures.tellAbout(!written.ok());
    if (written.ok()) {
        m_encoding = written.value();
        return true;
    }
    if (tell || report == FailureReport::Always) {
        m_prompts.show(
            FailureMessage(written.failure(), QStringLiteral("saved"), SaveFailureWording),
            m_promptTitle, Prompts::Icon::Critical, Prompts::Buttons::Ok);
    }
    return false;
}

void ForumList::AddCurrentForum(const QString &address)
{
    if (m_busy || !IsWebAddress(address))
        return;
    if (m_urls.stringList().contains(address))
        return;
    // Both rows exist before the selection shows the new forum's login.
    const int row = m_urls.rowCount();
    AppendRow(m_urls, address);
    AppendRow(m_logins, NewForumLogin);
    ShowForumLogin(row);
    SaveForums();
}

void ForumList::RemoveForum()
{
    const int row = selectedRow();
    if (row < 0 || m_busy)
        return;
    const QString login = m_logins.index(row).data().toString();
    if (m_inKeyring && LoginPassword(login).isEmpty()) {
        m_keyring->deletePassword(
            m_urls.index(row).data().toString(), LoginUserName(login), this,
            [this](const KeyringReply &reply) {
                const bool failed = reply.status != KeyringReply::Status::Done &&
                                    reply.status != KeyringReply::Status::NotFound;
                if (m_keyringFailures.tellAbout(failed)) {
                    tellKeyringProblem(QStringLiteral("The removed forum's password could "
                                                      "not be deleted from the system "
                                                      "keyring."),
                                       reply);
                }
            });
    }
    // Cleared first: removing the selected row moves the current row to a neighbour, which a
    // list view may then select, showing a login while only one of the two lists lost its row.
    m_selection.clear();
    m_urls.removeRows(row, 1);
    m_logins.removeRows(row, 1);
    SaveForums();
}

void ForumList::ShowForumLogin(int row)
{
    if (!isRow(row))
        return;
    if (selectedRow() == row) {
        showLogin(row);
        return;
    }
    m_selection.setCurrentIndex(m_urls.index(row), QItemSelectionModel::ClearAndSelect);
}

void ForumList::OpenForum(int row)
{
    if (isRow(row))
        Q_EMIT navigationRequested(m_urls.index(row).data().toString());
}

void ForumList::StoreLogin(const QString &userName, const QString &password)
{
    if (m_loginRow < 0 || m_busy)
        return;
    const QModelIndex index = m_logins.index(m_loginRow);
    const QString stored = index.data().toString();
    const QString login = LoginRecord(CleanUserName(userName), CleanPassword(password));
    if (stored == login)
        return;
    if (m_inKeyring && LoginPassword(stored).isEmpty()) {
        storeInKeyring(m_loginRow, LoginUserName(stored), login);
        return;
    }
    m_logins.setData(index, login);
    SaveForums();
}

// The record keeps the user name with an empty password; the keyring takes the password under
// the new user name and forgets the old one. Should the keyring refuse, the record keeps the
// password, so nothing typed is lost; the next move takes it into the keyring.
void ForumList::storeInKeyring(int row, const QString &oldUserName, const QString &login)
{
    const QString address = m_urls.index(row).data().toString();
    const QString userName = LoginUserName(login);
    // Typing the password changes only the keyring's entry, not the file.
    if (oldUserName != userName) {
        m_logins.setData(m_logins.index(row), LoginRecord(userName, QString()));
        SaveForums();
    }
    m_keyring->writePassword(
        address, userName, LoginPassword(login), this,
        [this, address, login](const KeyringReply &reply) {
            const bool tell = m_keyringFailures.tellAbout(!reply.ok());
            if (reply.ok())
                return;
            const int row = static_cast<int>(m_urls.stringList().indexOf(address));
            if (row >= 0 && m_logins.index(row).data().toString() ==
                                LoginRecord(LoginUserName(login), QString())) {
                m_logins.setData(m_logins.index(row), login);
                SaveForums();
            }
            if (tell) {
                tellKeyringProblem(QStringLiteral("A password could not be stored in the system "
                                                  "keyring, so it is kept in posts2.txt for now."),
                                   reply);
            }
        });
    // An entry left under the old name would be harmless: nothing reads it.
    if (oldUserName != userName)
        m_keyring->deletePassword(address, oldUserName, this, [](const KeyringReply &) {});
}

void ForumList::handleSelectionChanged()
{
    const int row = selectedRow();
    if (row < 0)
        hideLogin();
    else
        showLogin(row);
}

void ForumList::showLogin(int row)
{
    // While the boxes are refilled one after the other they hold no forum's login.
    m_loginRow = -1;
    ++m_passwordRead;
    Q_EMIT statusText(m_urls.index(row).data().toString());
    const QString login = m_logins.index(row).data().toString();
    if (m_inKeyring && LoginPassword(login).isEmpty()) {
        showPasswordFromKeyring(row, LoginUserName(login));
        return;
    }
    Q_EMIT passwordPending(false);
    Q_EMIT loginBoxesEnabled(true);
    Q_EMIT loginShown(LoginUserName(login), LoginPassword(login));
    m_loginRow = row;
}

// The boxes wait, disabled, for the keyring's answer: an edit meanwhile would store the login
// without its password.
void ForumList::showPasswordFromKeyring(int row, const QString &userName)
{
    Q_EMIT loginBoxesEnabled(false);
    Q_EMIT passwordPending(true);
    Q_EMIT loginShown(userName, QString());
    const quint32 read = m_passwordRead;
    m_keyring->readPassword(
        m_urls.index(row).data().toString(), userName, this,
        [this, read, row, userName](const KeyringReply &reply) {
            if (read != m_passwordRead)
                return;
            const bool failed = !reply.ok() && reply.status != KeyringReply::Status::NotFound;
            if (m_keyringFailures.tellAbout(failed)) {
                tellKeyringProblem(QStringLiteral("The forum's password could not be read from "
                                                  "the system keyring."),
                                   reply);
            }
            Q_EMIT passwordPending(false);
            Q_EMIT loginBoxesEnabled(true);
            Q_EMIT loginShown(userName, reply.password);
            m_loginRow = row;
        });
}

void ForumList::hideLogin()
{
    ++m_passwordRead;
    m_loginRow = -1;
    Q_EMIT passwordPending(false);
    Q_EMIT loginShown(QString(), QString());
    Q_EMIT loginBoxesEnabled(false);
}

void ForumList::setPasswordsInKeyring(bool inKeyring)
{
    if (!m_keyring || m_busy || inKeyring == m_inKeyring) {
        Q_EMIT passwordsInKeyringChanged(m_inKeyring);
        return;
    }
    if (inKeyring)
        moveIntoKeyring(false);
    else
        moveOutOfKeyring();
}

void ForumList::startWithPasswordsInKeyring()
{
    if (!m_keyring)
        return;
    m_inKeyring = true;
    moveIntoKeyring(true);
}

void ForumList::moveIntoKeyring(bool atStartUp)
{
    setBusy(true);
    const QStringList before = m_logins.stringList();
    WritePasswordsToKeyring(
        *m_keyring, m_urls.stringList(), before, this,
        [this, atStartUp, before](const KeyringTransfer &transfer) {
            if (transfer.failure) {
                if (!atStartUp || m_keyringFailures.tellAbout(true)) {
                    tellKeyringProblem(QStringLiteral("Your forum passwords stay in posts2.txt: "
                                                      "the system keyring did not take them."),
                                       *transfer.failure);
                }
                endMove(m_inKeyring);
                return;
            }
            setRows(transfer.movedRows, transfer.logins);
            const bool saved = transfer.movedRows.isEmpty() || SaveForums(FailureReport::Always);
            // Unsaved, the file still holds the passwords; the list says what the file says.
            if (!saved)
                setRows(transfer.movedRows, before);
            endMove(saved || atStartUp);
        });
}

void ForumList::moveOutOfKeyring()
{
    setBusy(true);
    const QStringList urls = m_urls.stringList();
    const QStringList before = m_logins.stringList();
    ReadPasswordsFromKeyring(
        *m_keyring, urls, before, this, [this, urls, before](const KeyringTransfer &read) {
            if (read.failure && read.failure->status == KeyringReply::Status::Unavailable) {
                // With no keyring to ask the setting could never be switched off. Nothing is
                // lost: the keyring keeps what it holds, for when the setting is ticked again.
                tellKeyringProblem(QStringLiteral("Your forum passwords are kept in posts2.txt "
                                                  "from now on. Passwords the system keyring "
                                                  "still holds stay there: tick the setting "
                                                  "again once the keyring is back to use them."),
                                   *read.failure);
                endMove(false);
                return;
            }
            if (read.failure) {
                tellKeyringProblem(QStringLiteral("Your forum passwords stay in the system "
                                                  "keyring: they could not be read from it."),
                                   *read.failure);
                endMove(true);
                return;
            }
            setRows(read.movedRows, read.logins);
            if (!read.movedRows.isEmpty() && !SaveForums(FailureReport::Always)) {
                setRows(read.movedRows, before);
                endMove(true);
                return;
            }
            m_inKeyring = false;
            Q_EMIT passwordsInKeyringChanged(false);
            DeletePasswordsFromKeyring(
                *m_keyring, urls, before, read.movedRows, this,
                [this](const KeyringTransfer &deleted) {
                    if (deleted.failure) {
                        tellKeyringProblem(
                            QStringLiteral("Your forum passwords are back in posts2.txt, but "
                                           "some could not be deleted from the system keyring."),
                            *deleted.failure);
                    }
                    setBusy(false);
                });
        });
}

void ForumList::setRows(const QList<int> &rows, const QStringList &logins)
{
    for (const int row : rows)
        m_logins.setData(m_logins.index(row), logins.at(row));
}

void ForumList::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void ForumList::endMove(bool inKeyring)
{
    m_inKeyring = inKeyring;
    setBusy(false);
    Q_EMIT passwordsInKeyringChanged(inKeyring);
}

void ForumList::tellKeyringProblem(const QString &text, const KeyringReply &reply)
{
    m_prompts.show(text + QStringLiteral("\n\n") + keyringProblem(reply), m_promptTitle,
                   Prompts::Icon::Warning, Prompts::Buttons::Ok);
}
