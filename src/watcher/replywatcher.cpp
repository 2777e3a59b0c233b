#include "replywatcher.h"

#include "common/listrows.h"
#include "common/prompts.h"
#include "common/webaddress.h"
#include "watcher/fetchrequest.h"
#include "watcher/threadtitlesmodel.h"

#include <QModelIndex>
#include <QStringListModel>

#include <algorithm>

namespace {
const QString ErrorTitle = QStringLiteral("Error");

QString saveFailureText(const Failure &failure)
{
    return FailureMessage(failure, QStringLiteral("saved"),
                          QStringLiteral("There was an error saving your watched posts to "
                                         "{what}.\r\n\r\nError Number {number}\r\n{why}"));
}

// Both the address lists and their titled views give the address as the edit role.
QString addressAt(const QModelIndex &index)
{
    return index.data(Qt::EditRole).toString();
}
} // namespace

ReplyWatcher::ReplyWatcher(const AppFolder &folder, Prompts *prompts,
                           const FetchSettings &fetchSettings, QObject *parent)
    : QObject(parent), m_folder(folder), m_prompts(prompts), m_posts(new QStringListModel(this)),
      m_sizes(new QStringListModel(this)), m_newReplies(new QStringListModel(this)),
      m_postsFile{DataFile::Posts, m_posts}, m_sizesFile{DataFile::Sizes, m_sizes},
      m_titles(folder), m_sizeFetcher(fetchSettings), m_checkFetcher(fetchSettings),
      m_spacingAlarm(m_clock->createAlarm(this))
{
    const auto titleOf = [this](const QString &address) {
        return m_titles.title(address);
    };
    m_postsByTitle = new ThreadTitlesModel(m_posts, titleOf, this);
    m_newRepliesByTitle = new ThreadTitlesModel(m_newReplies, titleOf, this);
    m_sizes->setObjectName(QStringLiteral("lstSizes"));
    connect(m_spacingAlarm, &WatchAlarm::rang, this, &ReplyWatcher::CheckNextScheduledPost);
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

std::optional<Failure> ReplyWatcher::LoadTitles()
{
    std::optional<Failure> failure = m_titles.load();
    m_postsByTitle->titlesChanged();
    m_newRepliesByTitle->titlesChanged();
    return failure;
}

QAbstractItemModel *ReplyWatcher::postsByTitle() const
{
    return m_postsByTitle;
}

QAbstractItemModel *ReplyWatcher::newRepliesByTitle() const
{
    return m_newRepliesByTitle;
}

QString ReplyWatcher::titleOrAddress(const QString &address) const
{
    const QString title = m_titles.title(address);
    return title.isEmpty() ? address : title;
}

void ReplyWatcher::setClock(WatchClock *clock)
{
    delete m_spacingAlarm;
    m_clock = clock;
    m_spacingAlarm = m_clock->createAlarm(this);
    connect(m_spacingAlarm, &WatchAlarm::rang, this, &ReplyWatcher::CheckNextScheduledPost);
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

void ReplyWatcher::WatchCurrentPage(const QString &address, const QString &title)
{
    WatchCurrentPage(address);
    RecordTitle(address, title);
}

// A page without a title of its own shows (a part of) its address as its title: that is no title.
void ReplyWatcher::RecordTitle(const QString &address, const QString &title)
{
    if (!IsWebAddress(address) || address.contains(title.trimmed()) || FindWatched(address) < 0 ||
        !m_titles.setTitle(address, title))
        return;
    storeTitles();
}

void ReplyWatcher::RemoveWatch(int row)
{
    if (row < 0 || row >= m_posts->rowCount())
        return;
    if (row < m_sizes->rowCount())
        m_sizes->removeRows(row, 1);
    const QString address = m_posts->index(row).data().toString();
    m_posts->removeRows(row, 1);
    storeChanges({&m_postsFile, &m_sizesFile});
    if (FindWatched(address) < 0 && m_titles.remove(address))
        storeTitles();
}

void ReplyWatcher::ShowAddress(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT panelTextChanged(2, addressAt(index));
}

void ReplyWatcher::OpenPost(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT postOpened(addressAt(index));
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
    beginRun(RunKind::Manual);
    CheckNextPost();
}

void ReplyWatcher::StartScheduledCheck()
{
    if (m_checking)
        return;
    beginRun(RunKind::Scheduled);
    const std::chrono::milliseconds now = m_clock->now();
    QHash<QString, qsizetype> queueOfHost;
    for (int row = 0; row < m_checkedAddresses.size(); ++row) {
        const QString &address = m_checkedAddresses.at(row);
        if (!storedSize(address, row))
            continue;
        if (m_pacing.isBackedOff(address, now)) {
            m_failedChecks.append(
                {address, QStringLiteral("Its last %1 checks failed; it is checked at most once "
                                         "an hour until it answers again.")
                              .arg(m_pacing.failuresInARow(address))});
            continue;
        }
        const QString host = CheckPacing::hostOf(address);
        auto queue = queueOfHost.constFind(host);
        if (queue == queueOfHost.constEnd()) {
            queue = queueOfHost.insert(host, m_hostQueues.size());
            m_hostQueues.append({host, {}, 0});
        }
        m_hostQueues[*queue].rows.append(row);
    }
    CheckNextScheduledPost();
}

void ReplyWatcher::beginRun(RunKind kind)
{
    m_spacingAlarm->stop();
    m_newReplies->setStringList({});
    m_foundRows.clear();
    m_checkedAddresses = m_posts->stringList();
    m_currentPost = 0;
    m_failedChecks.clear();
    m_hostQueues.clear();
    m_runKind = kind;
    m_checking = true;
    m_pacing.keepOnly(QSet<QString>(m_checkedAddresses.cbegin(), m_checkedAddresses.cend()));
    Q_EMIT replyCheckStarted(kind);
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

// The next post is the first in list order whose host may be asked again; when every host with
// posts left must still wait, the alarm rings once the first of them may.
void ReplyWatcher::CheckNextScheduledPost()
{
    if (!m_checking || m_runKind != RunKind::Scheduled)
        return;
    const std::chrono::milliseconds now = m_clock->now();
    HostQueue *next = nullptr;
    std::optional<std::chrono::milliseconds> firstReady;
    for (HostQueue &queue : m_hostQueues) {
        if (queue.next >= queue.rows.size())
            continue;
        const std::chrono::milliseconds readyAt = m_pacing.readyAt(queue.host);
        if (readyAt > now) {
            firstReady = firstReady ? std::min(*firstReady, readyAt) : readyAt;
            continue;
        }
        if (!next || queue.rows.at(queue.next) < next->rows.at(next->next))
            next = &queue;
    }
    if (next) {
        m_currentPost = next->rows.at(next->next++);
        Q_EMIT panelTextChanged(1, QStringLiteral("checking post %1").arg(m_currentPost + 1));
        m_checkFetcher.StartFetch(m_checkedAddresses.at(m_currentPost));
    } else if (firstReady) {
        m_spacingAlarm->start(*firstReady - now);
    } else {
        finishReplyCheck();
    }
}

void ReplyWatcher::checkNext()
{
    if (m_runKind == RunKind::Scheduled) {
        CheckNextScheduledPost();
    } else {
        ++m_currentPost;
        CheckNextPost();
    }
}

void ReplyWatcher::handleCheckCompleted(qint64 bodyBytes)
{
    const QString &address = m_checkedAddresses.at(m_currentPost);
    m_pacing.recordRequestEnd(CheckPacing::hostOf(address), m_clock->now());
    m_pacing.recordCheck(address, true, m_clock->now());
    const std::optional<qint64> stored = storedSize(address, m_currentPost);
    if (stored && bodyBytes - *stored > NewReplyThreshold)
        addFound(m_currentPost);
    checkNext();
}

// The list keeps the order of the watched posts, also when a scheduled run checks them out of
// order.
void ReplyWatcher::addFound(int row)
{
    const qsizetype at =
        std::upper_bound(m_foundRows.cbegin(), m_foundRows.cend(), row) - m_foundRows.cbegin();
    m_foundRows.insert(at, row);
    m_newReplies->insertRows(static_cast<int>(at), 1);
    m_newReplies->setData(m_newReplies->index(static_cast<int>(at)), m_checkedAddresses.at(row));
}

// A post that cannot be fetched is listed at the end of the run; the other posts are still
// checked.
void ReplyWatcher::handleCheckFailed(const QString &message)
{
    const QString &address = m_checkedAddresses.at(m_currentPost);
    m_pacing.recordRequestEnd(CheckPacing::hostOf(address), m_clock->now());
    m_pacing.recordCheck(address, false, m_clock->now());
    m_failedChecks.append({address, message});
    checkNext();
}

void ReplyWatcher::finishReplyCheck()
{
    m_checking = false;
    m_notChecked = std::move(m_failedChecks);
    m_failedChecks.clear();
    const int found = m_newReplies->rowCount();
    const int notChecked = notCheckedCount();
    QString finished = QStringLiteral("finished - %1 new replies found").arg(found);
    if (m_runKind == RunKind::Scheduled && notChecked > 0)
        finished += QStringLiteral(" (%1 could not be checked)").arg(notChecked);
    Q_EMIT panelTextChanged(1, finished);
    Q_EMIT replyCheckFinished(m_runKind, found, notChecked);
    if (m_runKind == RunKind::Scheduled || notChecked == 0)
        return;
    // The list may be long, say when the network is down.
    QMetaObject::invokeMethod(
        this,
        [this, text = notCheckedText()] {
            m_prompts->showText(text, ErrorTitle, Prompts::Icon::Warning);
        },
        Qt::QueuedConnection);
}

void ReplyWatcher::ShowNotChecked()
{
    if (!m_notChecked.isEmpty())
        m_prompts->showText(notCheckedText(), ErrorTitle, Prompts::Icon::Warning);
}

QString ReplyWatcher::notCheckedText() const
{
    QString text = QStringLiteral("These watched posts could not be checked:");
    for (const FailedCheck &failure : m_notChecked)
        text += QStringLiteral("\r\n\r\n") + failure.address + CrLf + failure.message;
    return text;
}

void ReplyWatcher::storeTitles()
{
    m_postsByTitle->titlesChanged();
    m_newRepliesByTitle->titlesChanged();
    const std::optional<Failure> failure = m_titles.save();
    if (m_titleSaveFailures.tellAbout(failure.has_value()))
        reportLater(saveFailureText(*failure));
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
