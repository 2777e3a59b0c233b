#pragma once

#include "common/appfolder.h"
#include "common/failurelatch.h"
#include "common/textfile.h"
#include "watcher/checkpacing.h"
#include "watcher/pagefetcher.h"
#include "watcher/titlestore.h"
#include "watcher/watchclock.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <optional>

class Prompts;
class QAbstractItemModel;
class QModelIndex;
class QNetworkCookieJar;
class QStringListModel;
class ThreadTitlesModel;

// The watched posts: their addresses and stored page sizes (two lists paired by row), the
// posts found with new replies, posts.txt and sizes.txt, measuring a watched page and the
// reply check run, manual or scheduled, and the threads' titles (titles.txt). Status texts go
// out by panelTextChanged; errors through the prompts, except in a scheduled run, which is quiet.
class ReplyWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyWatcher)

public:
    // A page grows by more than this many bytes before it counts as having new replies.
    static constexpr qint64 NewReplyThreshold = 500;
    // The size row of a post whose page has not been measured yet; no page has this size.
    static inline const QString UnmeasuredSize = QStringLiteral("-1");

    // A manual run is asked for by the user and reports its failures in a box; a scheduled run
    // goes easy on the forums (see CheckPacing) and reports nothing in a box.
    enum class RunKind { Manual, Scheduled };
    Q_ENUM(RunKind)

    ReplyWatcher(const AppFolder &folder, Prompts *prompts,
                 const FetchSettings &fetchSettings = FetchSettings(), QObject *parent = nullptr);
    ~ReplyWatcher() override;

    // Both the measurement of a watched page and the check run send the browser's cookies
    // from this jar with its User-Agent (see PageFetcher::setCookieSource).
    void setCookieSource(const QNetworkCookieJar *jar, const QByteArray &userAgent);

    // One address per watched post; the sizes pair with them by row; the posts with new
    // replies found by the last check run.
    QStringListModel *posts() const { return m_posts; }
    QStringListModel *sizes() const { return m_sizes; }
    QStringListModel *newReplies() const { return m_newReplies; }
    // The same two lists as the user sees them: by the threads' titles (ThreadTitlesModel).
    QAbstractItemModel *postsByTitle() const;
    QAbstractItemModel *newRepliesByTitle() const;
    // The thread's title, or its address where no title is known.
    QString titleOrAddress(const QString &address) const;

    // Start-up reads each file into its list; a file that cannot be read leaves its list as it was.
    std::optional<Failure> LoadPosts();
    std::optional<Failure> LoadSizes();
    // The titles; the file is missing until the first title is known.
    std::optional<Failure> LoadTitles();
    // Shutdown writes each file; a failure is always reported.
    void SavePosts();
    void SaveSizes();

    // Watches the page at the address, or, when it is watched already, measures it again so
    // its present replies count as read. An address that is not a web page adds nothing.
    void WatchCurrentPage(const QString &address);
    // The same, keeping the page's title as the thread's title.
    void WatchCurrentPage(const QString &address, const QString &title);
    // The page at the address shows with this title: a watched thread takes it as its title.
    void RecordTitle(const QString &address, const QString &title);
    // Removes the post in that row with its size and title; a row outside the list changes
    // nothing.
    void RemoveWatch(int row);
    // A click on a row of the posts or new-replies list shows its address.
    void ShowAddress(const QModelIndex &index);
    // A double click on a row opens the post.
    void OpenPost(const QModelIndex &index);

    // Fetches every watched page in list order and lists those that grew by more than the
    // threshold. A run in progress starts over.
    void StartReplyCheck();
    // The same quietly, unless a run is in progress: requests to one host are spaced out and
    // threads that keep failing are left out for a while (CheckPacing). The threads that could
    // not be checked are kept for ShowNotChecked instead of being shown in a box.
    void StartScheduledCheck();
    bool isChecking() const { return m_checking; }
    // The threads the last run could not check, with why, in one box; nothing when there are none.
    void ShowNotChecked();
    int notCheckedCount() const { return static_cast<int>(m_notChecked.size()); }

    // Seams for tests and benchmarks: the clock the pacing goes by and its rules.
    void setClock(WatchClock *clock);
    void setPacingRules(const PacingRules &rules) { m_pacing.setRules(rules); }

Q_SIGNALS:
    // Text for status panel 1 (check run), 2 (fetch phase, addresses) or 3 (download).
    void panelTextChanged(int panel, const QString &text);
    void postOpened(const QString &address);
    void replyCheckStarted(ReplyWatcher::RunKind kind);
    // found: the threads listed with new replies; notChecked: those that could not be checked.
    void replyCheckFinished(ReplyWatcher::RunKind kind, int found, int notChecked);

private:
    // A list and the file it is kept in, written back in the encoding it was read in.
    struct ListFile
    {
        QString name;
        QStringListModel *list;
        TextEncoding encoding = TextEncoding::Utf8;

        std::optional<Failure> load(const AppFolder &folder);
        std::optional<Failure> write(const AppFolder &folder);
    };
    struct FailedCheck
    {
        QString address;
        QString message;
    };

    // The rows of one host still to be checked in a scheduled run, in list order.
    struct HostQueue
    {
        QString host;
        QList<int> rows;
        qsizetype next = 0;
    };

    int FindWatched(const QString &address, int hint = -1) const;
    std::optional<qint64> storedSize(const QString &address, int hint) const;
    void setSizeRow(int row, const QString &size);
    void handleSizeFetched(qint64 bodyBytes);
    void beginRun(RunKind kind);
    void CheckNextPost();
    void CheckNextScheduledPost();
    void checkNext();
    void addFound(int row);
    void handleCheckCompleted(qint64 bodyBytes);
    void handleCheckFailed(const QString &message);
    void finishReplyCheck();
    QString notCheckedText() const;
    void storeTitles();
    void storeChanges(std::initializer_list<ListFile *> changed);
    void save(ListFile &file);
    void reportLater(const QString &text);

    AppFolder m_folder;
    Prompts *m_prompts;
    QStringListModel *m_posts;
    QStringListModel *m_sizes;
    QStringListModel *m_newReplies;
    ListFile m_postsFile;
    ListFile m_sizesFile;
    TitleStore m_titles;
    ThreadTitlesModel *m_postsByTitle;
    ThreadTitlesModel *m_newRepliesByTitle;
    FailureLatch m_saveFailures;
    FailureLatch m_titleSaveFailures;

    PageFetcher m_sizeFetcher;
    // The post being measured, known by its address: rows move when posts are removed.
    QString m_measuredAddress;

    PageFetcher m_checkFetcher;
    QStringList m_checkedAddresses; // the posts as they were when the run started
    int m_currentPost = 0;
    QList<int> m_foundRows; // the rows of the new-replies list, in list order
    QList<FailedCheck> m_failedChecks;
    QList<FailedCheck> m_notChecked; // of the last run that ended
    bool m_checking = false;
    RunKind m_runKind = RunKind::Manual;

    SystemWatchClock m_systemClock;
    WatchClock *m_clock = &m_systemClock;
    CheckPacing m_pacing;
    QList<HostQueue> m_hostQueues;
    // Rings when the next host's spacing has passed, while every host with posts left waits.
    WatchAlarm *m_spacingAlarm;
};
