#pragma once

#include "common/appfolder.h"
#include "common/failurelatch.h"
#include "common/textfile.h"
#include "forums/passwordkeyring.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QStringListModel>

#include <optional>

class PasswordKeyring;
class Prompts;

// The user's forums with their logins: the addresses (the visible list) paired by row with the
// logins "UserName|Password" (never shown), which forum is selected, and posts2.txt, saved
// after every change. The window shows the lists and the two login boxes and forwards the
// user's actions here; what the boxes show and whether they can be edited comes by signals.
//
// With the passwords in the keyring, a record's password field stays empty and the keyring
// holds the password; a record that still holds one (the keyring did not take it yet) keeps it
// until the next move. Moving the passwords either way changes posts2.txt only once the
// keyring has carried out every request, and empties the keyring only once the file is written.
class ForumList final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForumList)

public:
    // When a failed save tells the user.
    enum class FailureReport {
        // Once, until a save succeeds again: typing in a login box saves on every keystroke.
        OncePerFailure,
        // Every time: at shutdown, where the logins would otherwise be lost unnoticed.
        Always,
    };

    // promptTitle is the title of the program's message boxes.
    ForumList(const AppFolder &folder, Prompts &prompts, const QString &promptTitle,
              QObject *parent = nullptr);

    // The forum addresses in the order they were added; a view shows them.
    QStringListModel *lstPosts2() { return &m_urls; }
    // The login of each forum, same row as its address.
    QStringListModel *lstLogins() { return &m_logins; }
    // Which forum is selected; a view over lstPosts2 shares it.
    QItemSelectionModel *selection() { return &m_selection; }
    int selectedRow() const;

    // Reads posts2.txt into the lists, first making it readable by its owner only. When the file
    // cannot be read the lists stay as they were.
    std::optional<Failure> LoadForums();
    // Writes both lists to posts2.txt in the encoding it was read in; a failure is shown in a
    // message box and the lists stay in memory for the next save. False when it failed.
    bool SaveForums(FailureReport report = FailureReport::OncePerFailure);

    // The keyring the passwords can be kept in; without one they stay in the file.
    void setKeyring(PasswordKeyring *keyring) { m_keyring = keyring; }
    bool passwordsInKeyring() const { return m_inKeyring; }
    // Moves every password into the keyring, or back into the file. The list is busy until the
    // move ends; passwordsInKeyringChanged tells where the passwords are then, and a failure is
    // told to the user, the file unchanged.
    void setPasswordsInKeyring(bool inKeyring);
    // Start-up with the passwords kept in the keyring: passwords found in the file (an old copy
    // put back, an edit by hand) are moved into it.
    void startWithPasswordsInKeyring();

    // Adds the page at address as a new forum with the login "Enter Username" and no password,
    // selects it and saves. An address already listed, or that is not a web page (empty, or
    // not http or https), adds nothing.
    void AddCurrentForum(const QString &address);
    // Removes the selected forum and saves; no forum is selected afterwards.
    void RemoveForum();
    // Selects the forum at row: panel 2 shows its address and the login boxes its login.
    void ShowForumLogin(int row);
    // Asks for the forum at row to be opened in the browser; the selection stays as it is.
    void OpenForum(int row);
    // Stores the login boxes' texts as the login of the forum they show, and saves. With no
    // forum shown nothing is stored.
    void StoreLogin(const QString &userName, const QString &password);

Q_SIGNALS:
    // The text for status-bar panel 2.
    void statusText(const QString &text);
    // What the login boxes show.
    void loginShown(const QString &userName, const QString &password);
    void loginBoxesEnabled(bool enabled);
    // The shown forum's password is being read from the keyring: it cannot be pasted yet.
    void passwordPending(bool pending);
    void navigationRequested(const QString &address);
    // Where the passwords are kept after a move was asked for, whether it succeeded or not.
    void passwordsInKeyringChanged(bool inKeyring);
    // While passwords move, the list takes no changes.
    void busyChanged(bool busy);

private:
    void handleSelectionChanged();
    void showLogin(int row);
    void hideLogin();
    bool isRow(int row) const;
    void showPasswordFromKeyring(int row, const QString &userName);
    void storeInKeyring(int row, const QString &oldUserName, const QString &login);
    void moveIntoKeyring(bool atStartUp);
    void moveOutOfKeyring();
    void setRows(const QList<int> &rows, const QStringList &logins);
    void setBusy(bool busy);
    // A move between the file and the keyring has ended with the passwords where inKeyring says.
    void endMove(bool inKeyring);
    void tellKeyringProblem(const QString &text, const KeyringReply &reply);

    AppFolder m_folder;
    Prompts &m_prompts;
    QString m_promptTitle;
    QStringListModel m_urls;
    QStringListModel m_logins;
    QItemSelectionModel m_selection;
    TextEncoding m_encoding = TextEncoding::Utf8;
    // The forum whose login the boxes show; -1 while they show none or are being refilled.
    int m_loginRow = -1;
    FailureLatch m_saveFailures;
    PasswordKeyring *m_keyring = nullptr;
    bool m_inKeyring = false;
    bool m_busy = false;
    // Counts password reads, so that a late answer for a forum no longer shown is dropped.
    quint32 m_passwordRead = 0;
    // Failures of the keyring while the user works are told once, until it succeeds again.
    FailureLatch m_keyringFailures;
};
