#include "forumlist.h"

#include "common/listrows.h"
#include "common/prompts.h"
#include "common/webaddress.h"
#include "forums/forumsfile.h"

namespace {
const QString NewForumLogin = QStringLiteral("Enter Username|");
const QString SaveFailureWording =
    QStringLiteral("There was an error saving your logins.\r\n\r\nError Number {number}\r\n{why}");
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

void ForumList::SaveForums(FailureReport report)
{
    const Result<TextEncoding> written =
        WriteForumsFile(m_folder.filePath(DataFile::Forums), m_urls.stringList(),
                        m_logins.stringList(), m_encoding);
    const bool tell = m_saveFailures.tellAbout(!written.ok());
    if (written.ok()) {
        m_encoding = written.value();
        return;
    }
    if (!tell && report == FailureReport::OncePerFailure)
        return;
    m_prompts.show(FailureMessage(written.failure(), QStringLiteral("saved"), SaveFailureWording),
                   m_promptTitle, Prompts::Icon::Critical, Prompts::Buttons::Ok);
}

void ForumList::AddCurrentForum(const QString &address)
{
    if (!IsWebAddress(address))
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
    if (row < 0)
        return;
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
    if (m_loginRow < 0)
        return;
    const QModelIndex index = m_logins.index(m_loginRow);
    const QString login = CleanUserName(userName) + QLatin1Char('|') + CleanPassword(password);
    if (index.data().toString() == login)
        return;
    m_logins.setData(index, login);
    SaveForums();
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
    Q_EMIT statusText(m_urls.index(row).data().toString());
    Q_EMIT loginBoxesEnabled(true);
    const QString login = m_logins.index(row).data().toString();
    Q_EMIT loginShown(login.section(QLatin1Char('|'), 0, 0), login.section(QLatin1Char('|'), 1));
    m_loginRow = row;
}

void ForumList::hideLogin()
{
    m_loginRow = -1;
    Q_EMIT loginShown(QString(), QString());
    Q_EMIT loginBoxesEnabled(false);
}
