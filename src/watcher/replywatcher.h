#pragma once

#include "common/appfolder.h"
#include "common/failurelatch.h"
#include "common/textfile.h"
#include "watcher/pagefetcher.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <optional>

class Prompts;
class QModelIndex;
class QNetworkCookieJar;
class QStringListModel;

// The watched posts: their addresses and stored page sizes (two lists paired by row), the
// posts found with new replies, posts.txt and sizes.txt, measuring a watched page and the
// reply check run. Status texts go out by panelTextChanged; errors through the prompts.
class ReplyWatcher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyWatcher)

public:
    // A page grows by more than this many bytes before it counts as having new replies.
    static constexpr qint64 NewReplyThreshold = 500;
    // The size row of a post whose page has not been measured yet; no page has this size.
    static inline const QString UnmeasuredSize = QStringLiteral("-1");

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

    // Start-up reads each file into its list; a file that cannot be read leaves its list as it was.
    std::optional<Failure> LoadPosts();
    std::optional<Failure> LoadSizes();
    // Shutdown writes each file; a failure is always reported.
    void SavePosts();
    void SaveSizes();

    // Watches the page at the address, or, when it is watched already, measures it again so
    // its present replies count as read. An address that is not a web page adds nothing.
    void WatchCurrentPage(const QString &address);
    // Removes the post in that row with its size; a row outside the list changes nothing.
    void RemoveWatch(int row);
    // A click on a row of the posts or new-replies list shows its address.
    void ShowAddress(const QModelIndex &index);
    // A double click on a row opens the post.
    void OpenPost(const QModelIndex &index);

    // Fetches every watched page in list order and lists those that grew by more than the
    // threshold. A run in progress starts over.
    void StartReplyCheck();

Q_SIGNALS:
    // Text for status panel 1 (check run), 2 (fetch phase, addresses) or 3 (download).
    void panelTextChanged(int panel, const QString &text);
    void postOpened(const QString &address);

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

    int FindWatched(const QString &address, int hint = -1) const;
    std::optional<qint64> storedSize(const QString &address, int hint) const;
    void setSizeRow(int row, const QString &size);
    void handleSizeFetched(qint64 bodyBytes);
    void CheckNextPost();
    void handleCheckCompleted(qint64 bodyBytes);
    void handleCheckFailed(const QString &message);
    void finishReplyCheck();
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
    FailureLatch m_saveFailures;

    PageFetcher m_sizeFetcher;
    // The post being measured, known by its address: rows move when posts are removed.
    QString m_measuredAddress;

    PageFetcher m_checkFetcher;
    QStringList m_checkedAddresses; // the posts as they were when the run started
    int m_currentPost = 0;
    QList<FailedCheck> m_failedChecks;
};
