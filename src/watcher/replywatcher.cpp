#include "replywatcher.h"

#include "common/listrows.h"
#include "common/prompts.h"
#include "common/webaddress.h"
#include "watcher/fetchrequest.h"

#include <QModelIndex>
#include <QStringListModel>

namespace {
const QString ErrorTitle = QStringLiteral("Error");

QString saveFailureText(const Failure &failure)
{
    return FailureMessage(failure, QStringLiteral("saved"),
                          QStringLiteral("There was an error saving your watched posts to "
                                         "{what}.\r\n\r\nError Number {number}\r\n{why}"));
}
} // namespace

ReplyWatcher::ReplyWatcher(const AppFolder &folder, Prompts *prompts,
                           const FetchSettings &fetchSettings, QObject *parent)
    : QObject(parent), m_folder(folder), m_prompts(prompts), m_posts(new QStringListModel(this)),
      m_sizes(new QStringListModel(this)), m_newReplies(new QStringListModel(this)),
      m_postsFile{DataFile::Posts, m_posts}, m_sizesFile{DataFile::Sizes, m_sizes},
      m_sizeFetcher(fetchSettings), m_checkFetcher(fetchSettings)
{
    m_sizes->setObjectName(QStringLiteral("lstSizes"));
    for (PageFetcher *fetcher : {&m_sizeFetcher, &m_checkFetcher}) {
        connect(fetcher, &PageFetcher::phaseText, this,
                [this](const QString &text) { Q_EMIT panelTextChanged(2, text); });
        connect(fetcher, &PageFetcher::progressText, this,
                [this](const QString &text) { Q_EMIT panelTextChanged(3, text); });
    }
    connect(&m_sizeFetcher, &PageFetcher::completed, this, &ReplyWatcher::handleSizeFetched);
    connect(&m_sizeFetcher, &PageFetcher::failed, this, &ReplyWatcher::reportLater);
    connect(&m_checkFetcher, &PageFetcher::completed, this, &ReplyWatcher::handleCheckCompleted);
    connect(&m_checkFetcher, &PageFetcher::failed, this, &ReplyWatcher::handleCheckFailed);
}

ReplyWatcher::~ReplyWatcher() = default;

void ReplyWatcher::setCookieSource(const QNetworkCookieJar *jar, const QByteArray &userAgent)
{
    m_sizeFetcher.setCookieSource(jar, userAgent);
    m_checkFetcher.setCookieSource(jar, userAgent);
}

std::optional<Failure> ReplyWatcher::LoadPosts()
{
    return m_postsFile.load(m_folder);
}

std::optional<Failure> ReplyWatcher::LoadSizes()
{
    return m_sizesFile.load(m_folder);
}

void ReplyWatcher::SavePosts()
{
    save(m_postsFile);
}

void ReplyWatcher::SaveSizes()
{
    save(m_sizesFile);
}

void ReplyWatcher::save(ListFile &file)
{
    if (const std::optional<Failure> failure = file.write(m_folder))
        m_prompts->show(saveFailureText(*failure), ErrorTitle, Prompts::Icon::Warning,
                        Prompts::Buttons::Ok);
}

std::optional<Failure> ReplyWatcher::ListFile::load(const AppFolder &folder)
{
    const Result<TextFileLines> read = ReadRecordLines(folder.filePath(name));
    if (!read.ok())
        return read.failure();
    encoding = read->encoding;
    list->setStringList(read->lines);
    return std::nullopt;
}

std::optional<Failure> ReplyWatcher::ListFile::write(const AppFolder &folder)
{
    const Result<TextEncoding> written =
        WriteRecordFile(folder.filePath(name), list->stringList(), encoding);
    if (!written.ok())
        return written.failure();
    encoding = written.value();
    return std::nullopt;
}

void ReplyWatcher::WatchCurrentPage(const QString &address)
{
    // An empty address or a page of the program's own would be a row no fetch can measure.
    if (!IsWebAddress(address)) {
        Q_EMIT panelTextChanged(2, QStringLiteral("There is no web page to watch"));
        return;
    }
    if (FindWatched(address) < 0) {
        AppendRow(*m_posts, address);
        setSizeRow(m_posts->rowCount() - 1, UnmeasuredSize);
        storeChanges({&m_postsFile, &m_sizesFile});
    }
    m_measuredAddress = address;
    m_sizeFetcher.StartFetch(address);
}

void ReplyWatcher::RemoveWatch(int row)
{
    if (row < 0 || row >= m_posts->rowCount())
        return;
    if (row < m_sizes->rowCount())
        m_sizes->removeRows(row, 1);
    m_posts->removeRows(row, 1);
    storeChanges({&m_postsFile, &m_sizesFile});
}

void ReplyWatcher::ShowAddress(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT panelTextChanged(2, index.data().toString());
}

void ReplyWatcher::OpenPost(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT postOpened(index.data().toString());
}

// The first row holding the address; addresses compare in their encoded form, so a row stored
// decoded by an older build still matches. A hint row that holds the address is taken as is.
int ReplyWatcher::FindWatched(const QString &address, int hint) const
{
    const QStringList &rows = m_posts->stringList();
    if (hint >= 0 && hint < rows.size() && rows.at(hint) == address)
        return hint;
    const QString encoded = EncodedAddress(address);
    for (int row = 0; row < rows.size(); ++row) {
        if (EncodedAddress(rows.at(row)) == encoded)
            return row;
    }
    return -1;
}

// The size stored for the watched post; none when the post is no longer watched or has not
// been measured.
std::optional<qint64> ReplyWatcher::storedSize(const QString &address, int hint) const
{
    const int row = FindWatched(address, hint);
    if (row < 0 || row >= m_sizes->rowCount())
        return std::nullopt;
    bool isNumber = false;
    const qint64 size = m_sizes->index(row).data().toString().toLongLong(&isNumber);
    if (!isNumber || size < 0)
        return std::nullopt;
    return size;
}

// Rows missing below the given one are filled with the placeholder, so the lists stay paired.
void ReplyWatcher::setSizeRow(int row, const QString &size)
{
    if (m_sizes->rowCount() <= row) {
        const int first = m_sizes->rowCount();
        m_sizes->insertRows(first, row + 1 - first);
        for (int missing = first; missing < row; ++missing)
            m_sizes->setData(m_sizes->index(missing), UnmeasuredSize);
    }
    m_sizes->setData(m_sizes->index(row), size);
}

void ReplyWatcher::handleSizeFetched(qint64 bodyBytes)
{
    const int row = FindWatched(m_measuredAddress);
    if (row < 0)
        return;
    setSizeRow(row, QString::number(bodyBytes));
    storeChanges({&m_sizesFile});
}

void ReplyWatcher::StartReplyCheck()
{
    m_newReplies->setStringList({});
    m_checkedAddresses = m_posts->stringList();
    m_currentPost = 0;
    m_failedChecks.clear();
    CheckNextPost();
}

void ReplyWatcher::CheckNextPost()
{
    while (m_currentPost < m_checkedAddresses.size() &&
           !storedSize(m_checkedAddresses.at(m_currentPost), m_currentPost))
        ++m_currentPost;
    Q_EMIT panelTextChanged(1, QStringLiteral("checking post %1").arg(m_currentPost + 1));
    if (m_currentPost >= m_checkedAddresses.size()) {
        finishReplyCheck();
        return;
    }
    m_checkFetcher.StartFetch(m_checkedAddresses.at(m_currentPost));
}

void ReplyWatcher::handleCheckCompleted(qint64 bodyBytes)
{
    const QString &address = m_checkedAddresses.at(m_currentPost);
    const std::optional<qint64> stored = storedSize(address, m_currentPost);
    if (stored && bodyBytes - *stored > NewReplyThreshold)
        AppendRow(*m_newReplies, address);
    ++m_currentPost;
    CheckNextPost();
}

// A post that cannot be fetched is listed at the end of the run; the other posts are still
// checked.
void ReplyWatcher::handleCheckFailed(const QString &message)
{
    m_failedChecks.append({m_checkedAddresses.at(m_currentPost), message});
    ++m_currentPost;
    CheckNextPost();
}

void ReplyWatcher::finishReplyCheck()
{
    Q_EMIT panelTextChanged(
        1, QStringLiteral("finished - %1 new replies found").arg(m_newReplies->rowCount()));
    if (m_failedChecks.isEmpty())
        return;
    QString text = QStringLiteral("These watched posts could not be checked:");
    for (const FailedCheck &failure : std::as_const(m_failedChecks))
        text += QStringLiteral("\r\n\r\n") + failure.address + CrLf + failure.message;
    m_failedChecks.clear();
    // The list may be long, say when the network is down.
    QMetaObject::invokeMethod(
        this, [this, text] { m_prompts->showText(text, ErrorTitle, Prompts::Icon::Warning); },
        Qt::QueuedConnection);
}

// Every change is written at once, so a crash loses no watch. Only the files whose list
// changed are written.
void ReplyWatcher::storeChanges(std::initializer_list<ListFile *> changed)
{
    std::optional<Failure> firstFailure;
    for (ListFile *file : changed) {
        std::optional<Failure> failure = file->write(m_folder);
        if (!firstFailure)
            firstFailure = std::move(failure);
    }
    if (m_saveFailures.tellAbout(firstFailure.has_value()))
        reportLater(saveFailureText(*firstFailure));
}

// Message boxes wait for the user; shown from the event loop, they never hold up the socket
// signal or the list change that caused them.
void ReplyWatcher::reportLater(const QString &text)
{
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            m_prompts->show(text, ErrorTitle, Prompts::Icon::Warning, Prompts::Buttons::Ok);
        },
        Qt::QueuedConnection);
}
