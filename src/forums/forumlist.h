#pragma once

#include "common/appfolder.h"
#include "common/failurelatch.h"
#include "common/textfile.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QStringListModel>

#include <optional>

class Prompts;

// The user's forums with their logins: the addresses (the visible list) paired by row with the
// logins "UserName|Password" (never shown), which forum is selected, and posts2.txt, saved
// after every change. The window shows the lists and the two login boxes and forwards the
// user's actions here; what the boxes show and whether they can be edited comes by signals.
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
    // message box and the lists stay in memory for the next save.
    void SaveForums(FailureReport report = FailureReport::OncePerFailure);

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
    void navigationRequested(const QString &address);

private:
    void handleSelectionChanged();
    void showLogin(int row);
    void hideLogin();
    bool isRow(int row) const;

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
};
