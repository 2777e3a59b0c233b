/*
 * Qt Test suite that drives a ReplyWatcher against a scripted local HTTP server and a temporary
 * data folder. It checks what the watcher keeps in posts.txt, sizes.txt and titles.txt, what it
 * emits on its two status panels, and which prompts it raises. Each test gets a fresh folder and
 * prompt recorder from init, and most build the watcher through load so it starts from files a
 * previous run would have left. Fetches finish asynchronously, so results are awaited with the
 * QTRY macros or PanelRecorder::waitForFinishedRun, each bounded by Timeout.
 */
#include "support/recordingprompts.h"
#include "support/scriptedhttpserver.h"
#include "support/tempappfolder.h"
#include "support/watchedpages.h"
#include "watcher/replywatcher.h"

#include <QDir>
#include <QFile>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

// Milliseconds any single asynchronous wait may take before the check fails, used by both qWaitFor
// and the QTRY_*_WITH_TIMEOUT macros.
constexpr int Timeout = 20000;

using Script = ScriptedHttpServer::Script;

// The texts a watcher sent to one status panel.
class PanelRecorder
{
public:
    // The spy records only from construction on, so a recorder sees just the texts emitted after
    // it was made; tests that run the check twice make a new recorder for each run.
    explicit PanelRecorder(ReplyWatcher &watcher) : m_spy(&watcher, &ReplyWatcher::panelTextChanged)
    {}

    // Each recorded panelTextChanged call holds the panel number first and the text second; this
    // keeps, in emission order, the texts sent to the given panel, or returns an empty list if
    // there were none.
    QStringList texts(int panel) const
    {
        QStringList result;
        for (const QList<QVariant> &call : m_spy) {
            if (call.at(0).toInt() == panel)
                result.append(call.at(1).toString());
        }
        return result;
    }
    // Spins the event loop until the latest panel 1 text begins with "finished - ", which a check
    // run emits last, and returns false if Timeout passes first.
    bool waitForFinishedRun() const
    {
        return QTest::qWaitFor(
            [this] {
                const QStringList panel1 = texts(1);
                return !panel1.isEmpty() && panel1.last().startsWith(QLatin1String("finished - "));
            },
            Timeout);
    }

private:
    QSignalSpy m_spy;
};

} // namespace

// Qt Test calls initTestCase once, then init, each test slot (once per _data row) and cleanup, in
// turn.
class TestReplyWatcher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loadDropsBlankLinesOnly();
    void unreadableFileStopsLoad();
    void watchStoresPlaceholderThenSize();
    void watchingWatchedPageReplacesSize_data();
    void watchingWatchedPageReplacesSize();
    void notAWebPageAddsNothing_data();
    void notAWebPageAddsNothing();
    void removeWatch_data();
    void removeWatch();
    void failedFirstMeasurementKeepsPlaceholder();
    void sizeOfRemovedPostIsNotStored();
    void failingWriteIsReportedOnce();
    void clickShowsAndDoubleClickOpens();
    void checkRunWithoutPosts();
    void checkRunThreshold_data();
    void checkRunThreshold();
    void checkRunOverThreePostsRepeats();
    void checkRunSkipsFailingPostsAndListsThem();
    void failureListShownAsTextOfAnyLength();
    void newRunStartsOver();
    void newRunDropsUnreportedFailure();
    void bothFetchesSendBrowserCookies();
    void titlesKeptInTheirOwnFile_data();
    void titlesKeptInTheirOwnFile();
    void titlesFileMissingOrUnreadable();
    void titleRefreshedAndRemovedWithItsWatch();

private:
    // A watcher over the data folder as a previous run left it.
    ReplyWatcher &load(const QStringList &posts, const QStringList &sizes);
    QStringList postRows() const { return m_watcher->posts()->stringList(); }
    QStringList sizeRows() const { return m_watcher->sizes()->stringList(); }
    QString url(const QByteArray &path) const { return m_server.url(path); }

    // Listens for the whole suite and is never reset, so tests compare its request count against a
    // baseline taken just before they act rather than against a fixed number.
    ScriptedHttpServer m_server;
    // An address on a port whose listener existed only inside initTestCase, so nothing answers
    // there and every fetch of it fails.
    QString m_refusedUrl;
    // Per-test objects; the watcher is given a raw pointer to the prompts and works in the temp
    // folder, so cleanup must destroy it before both.
    std::unique_ptr<TempAppFolder> m_temp;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<ReplyWatcher> m_watcher;
};

void TestReplyWatcher::initTestCase()
{
    // Must succeed before any url() call, because every test address is built from the server's
    // port.
    QVERIFY(m_server.listen());
    // Goes out of scope when this function returns, which frees the port that m_refusedUrl points
    // to.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_refusedUrl = QStringLiteral("http://127.0.0.1:%1/refused").arg(closed.serverPort());
}

void TestReplyWatcher::init()
{
    // A new folder for each test, so files written by one test never reach another.
    m_temp = std::make_unique<TempAppFolder>();
    m_prompts = std::make_unique<RecordingPrompts>();
}

void TestReplyWatcher::cleanup()
{
    // Watcher first, then prompts, then folder, the reverse of what the watcher depends on.
    m_watcher.reset();
    m_prompts.reset();
    m_temp.reset();
}

ReplyWatcher &TestReplyWatcher::load(const QStringList &posts, const QStringList &sizes)
{
    // Both list files are written before the watcher exists, so its loads see the state a previous
    // run left.
    const bool written = m_temp->writeBytes(QStringLiteral("posts.txt"), ListFileBytes(posts)) &&
                         m_temp->writeBytes(QStringLiteral("sizes.txt"), ListFileBytes(sizes));
    m_watcher = std::make_unique<ReplyWatcher>(m_temp->folder(), m_prompts.get());
    // A setup failure aborts the whole run with qFatal, because QVERIFY returns void and cannot be
    // used in a function that returns a reference.
    if (!written)
        qFatal("could not set up the data folder");
    // An empty optional means success; LoadSizes runs only when LoadPosts succeeded, and the first
    // Failure's why is printed.
    std::optional<Failure> unreadable = m_watcher->LoadPosts();
    if (!unreadable)
        unreadable = m_watcher->LoadSizes();
    if (unreadable)
        qFatal("could not read the data folder: %s", qPrintable(unreadable->why));
    return *m_watcher;
}

void TestReplyWatcher::loadDropsBlankLinesOnly()
{
    // Only the empty line and the one holding a single space are dropped; the second address keeps
    // its leading and trailing spaces exactly.
    QVERIFY(m_temp->writeBytes("posts.txt", "http://a.example/1\r\n\r\n \r\n  http://a.example/2 "
                                            "\r\n\r\n\r\n"));
    // A file holding only a line break loads as an empty list, not as one empty row.
    QVERIFY(m_temp->writeBytes("sizes.txt", "\r\n"));
    ReplyWatcher watcher(m_temp->folder(), m_prompts.get());
    QVERIFY(!watcher.LoadPosts());
    QVERIFY(!watcher.LoadSizes());
    QCOMPARE(watcher.posts()->stringList(),
             (QStringList{"http://a.example/1", "  http://a.example/2 "}));
    QCOMPARE(watcher.sizes()->stringList(), QStringList());
    // Loading fills posts and sizes but leaves the new-replies list empty.
    QCOMPARE(watcher.newReplies()->rowCount(), 0);
}

void TestReplyWatcher::unreadableFileStopsLoad()
{
    // A directory named sizes.txt cannot be read as a file, so LoadSizes must fail, naming the
    // full path in what and giving a non-empty why.
    QVERIFY(QDir(m_temp->folder().path()).mkdir("sizes.txt"));
    ReplyWatcher watcher(m_temp->folder(), m_prompts.get());
    const std::optional<Failure> unreadable = watcher.LoadSizes();
    QVERIFY(unreadable);
    QCOMPARE(unreadable->what, m_temp->folder().filePath("sizes.txt"));
    QVERIFY(!unreadable->why.isEmpty());
}

void TestReplyWatcher::watchStoresPlaceholderThenSize()
{
    m_server.setScript("/new", PageOfSize(3000));
    ReplyWatcher &watcher = load({}, {});
    PanelRecorder panels(watcher);

    // The row and its "-1" placeholder size are added, and both files written, before this call
    // returns and before any response arrives.
    watcher.WatchCurrentPage(url("/new"));
    // Paired and on disk before the page is measured.
    QCOMPARE(postRows(), QStringList{url("/new")});
    QCOMPARE(sizeRows(), QStringList{"-1"});
    QCOMPARE(m_temp->readBytes("posts.txt"), ListFileBytes({url("/new")}));
    QCOMPARE(m_temp->readBytes("sizes.txt"), QByteArray("-1\r\n\r\n"));

    // When the response arrives, the placeholder becomes the byte count the server sent and
    // sizes.txt is rewritten.
    QTRY_COMPARE_WITH_TIMEOUT(sizeRows(), QStringList{"3000"}, Timeout);
    QCOMPARE(m_temp->readBytes("sizes.txt"), QByteArray("3000\r\n\r\n"));
    // Panel 2 reports the fetch from connecting through to completion.
    QCOMPARE(panels.texts(2).first(), QStringLiteral("Connecting to the web server"));
    QCOMPARE(panels.texts(2).last(), QStringLiteral("Response completed"));
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplyWatcher::watchingWatchedPageReplacesSize_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("watched");
    QTest::addColumn<bool>("added");

    // A matching stored address has its size replaced in place; a stored address in decoded form
    // still matches the same address percent-encoded, while a path differing only in letter case
    // counts as a new page and is appended.
    QTest::newRow("same address") << url("/thread") << QByteArray("/thread") << false;
    QTest::newRow("stored decoded by an older build")
        << url("") + QString::fromUtf8("/caf\u00e9/a b") << QByteArray("/caf%C3%A9/a%20b") << false;
    QTest::newRow("letter case differs") << url("/thread") << QByteArray("/Thread") << true;
}

void TestReplyWatcher::watchingWatchedPageReplacesSize()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, watched);
    QFETCH(bool, added);

    m_server.setScript(watched, PageOfSize(3000));
    // Two stored rows, so the replaced row is not the first; for example a match turns sizes
    // {"10", "20"} into {"10", "3000"}.
    ReplyWatcher &watcher = load({url("/other"), stored}, {"10", "20"});
    watcher.WatchCurrentPage(url(watched));

    const QStringList posts = added ? QStringList{url("/other"), stored, url(watched)}
                                    : QStringList{url("/other"), stored};
    const QStringList sizes = added ? QStringList{"10", "20", "3000"} : QStringList{"10", "3000"};
    QCOMPARE(postRows(), posts);
    QTRY_COMPARE_WITH_TIMEOUT(sizeRows(), sizes, Timeout);
    QCOMPARE(m_temp->readBytes("sizes.txt"), ListFileBytes(sizes));
}

void TestReplyWatcher::notAWebPageAddsNothing_data()
{
    QTest::addColumn<QString>("address");
    // An empty address, about:blank and a local file are not web pages: lists and files stay as
    // loaded, panel 2 says so once, and no prompt appears.
    QTest::newRow("no page") << "";
    QTest::newRow("blank page") << "about:blank";
    QTest::newRow("local file") << "file:///tmp/page.html";
}

void TestReplyWatcher::notAWebPageAddsNothing()
{
    QFETCH(QString, address);
    ReplyWatcher &watcher = load({url("/a")}, {"10"});
    PanelRecorder panels(watcher);

    watcher.WatchCurrentPage(address);
    QCOMPARE(postRows(), QStringList{url("/a")});
    QCOMPARE(sizeRows(), QStringList{"10"});
    QCOMPARE(panels.texts(2), QStringList{"There is no web page to watch"});
    QCOMPARE(m_temp->readBytes("posts.txt"), ListFileBytes({url("/a")}));
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplyWatcher::removeWatch_data()
{
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("postsAfter");
    QTest::addColumn<QStringList>("sizesAfter");

    const QStringList three{"http://a.example/1", "http://a.example/2", "http://a.example/3"};
    // Removing row 1 of three drops that post and its size; row -1 and row 3, equal to the count,
    // leave both lists unchanged.
    QTest::newRow("middle row") << three << QStringList{"1", "2", "3"} << 1
                                << QStringList{three[0], three[2]} << QStringList{"1", "3"};
    QTest::newRow("nothing selected")
        << three << QStringList{"1", "2", "3"} << -1 << three << QStringList{"1", "2", "3"};
    QTest::newRow("beyond the list")
        << three << QStringList{"1", "2", "3"} << 3 << three << QStringList{"1", "2", "3"};
    // With one size for three posts, removing row 2 drops the post but leaves sizes at {"1"},
    // since there is no size at index 2.
    QTest::newRow("size row missing")
        << three << QStringList{"1"} << 2 << QStringList{three[0], three[1]} << QStringList{"1"};
    // Removing the only post writes empty files, which reload as empty lists.
    QTest::newRow("last post leaves empty files")
        << QStringList{three[0]} << QStringList{"1"} << 0 << QStringList() << QStringList();
}

void TestReplyWatcher::removeWatch()
{
    QFETCH(QStringList, posts);
    QFETCH(QStringList, sizes);
    QFETCH(int, row);
    QFETCH(QStringList, postsAfter);
    QFETCH(QStringList, sizesAfter);

    ReplyWatcher &watcher = load(posts, sizes);
    // The new-replies list is seeded so the test can show removing a watch leaves it untouched,
    // even when the removed post is the one listed.
    watcher.newReplies()->setStringList({posts.first()});
    watcher.RemoveWatch(row);

    QCOMPARE(postRows(), postsAfter);
    QCOMPARE(sizeRows(), sizesAfter);
    QCOMPARE(watcher.newReplies()->stringList(), QStringList{posts.first()});
    QCOMPARE(m_temp->readBytes("posts.txt"), ListFileBytes(postsAfter));
    QCOMPARE(m_temp->readBytes("sizes.txt"), ListFileBytes(sizesAfter));

    // A second watcher reading the same folder shows the files alone carry the result.
    ReplyWatcher restarted(m_temp->folder(), m_prompts.get());
    QVERIFY(!restarted.LoadPosts() && !restarted.LoadSizes());
    QCOMPARE(restarted.posts()->stringList(), postsAfter);
    QCOMPARE(restarted.sizes()->stringList(), sizesAfter);
}

// The post keeps its place beside its size; the check run skips it until a measurement works.
void TestReplyWatcher::failedFirstMeasurementKeepsPlaceholder()
{
    // An empty script makes the fetch fail, which raises one warning prompt with an Ok button.
    m_server.setScript("/fails", Script{});
    ReplyWatcher &first = load({url("/a")}, {"10"});
    first.WatchCurrentPage(url("/fails"));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    const RecordingPrompts::Call call = m_prompts->calls().first();
    QVERIFY2(call.text.startsWith("Error occurred.\r\nError #: 1\r\n"), qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Error"));
    QCOMPARE(call.icon, Prompts::Icon::Warning);
    QCOMPARE(call.buttons, Prompts::Buttons::Ok);
    // The failed measurement leaves the "-1" placeholder beside the new post.
    QCOMPARE(sizeRows(), (QStringList{"10", "-1"}));

    m_server.setScript("/a", PageOfSize(100));
    m_server.setScript("/fails", PageOfSize(5000));
    // The first watcher is destroyed before the restart, so only one watcher uses the folder.
    m_watcher.reset();
    ReplyWatcher restarted(m_temp->folder(), m_prompts.get());
    QVERIFY(!restarted.LoadPosts() && !restarted.LoadSizes());
    QCOMPARE(restarted.posts()->stringList(), (QStringList{url("/a"), url("/fails")}));
    QCOMPARE(restarted.sizes()->stringList(), (QStringList{"10", "-1"}));

    PanelRecorder panels(restarted);
    const int requests = int(m_server.requests().size());
    // With two posts, panel 1 shows post 1, skips post 2 because its size is still "-1", then
    // shows post 3, one past the end, before finishing; only /a is fetched.
    restarted.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QCOMPARE(panels.texts(1),
             (QStringList{"checking post 1", "checking post 3", "finished - 0 new replies found"}));
    QCOMPARE(m_server.requests().size(), requests + 1);

    // Watching the same page again measures it this time, and since the fetch succeeds no second
    // prompt appears.
    restarted.WatchCurrentPage(url("/fails"));
    QTRY_COMPARE_WITH_TIMEOUT(restarted.sizes()->stringList(), (QStringList{"10", "5000"}),
                              Timeout);
    QCOMPARE(m_prompts->calls().size(), 1);
}

void TestReplyWatcher::sizeOfRemovedPostIsNotStored()
{
    // The response is held back so the watch can be removed while its fetch is still open;
    // sendNextPacket releases it.
    m_server.setScript("/slow", Script{{"HTTP/1.1 200 OK\r\n\r\n", QByteArray(900, 's')}, true});
    ReplyWatcher &watcher = load({url("/slow"), url("/b")}, {"10", "20"});
    const int requests = int(m_server.requests().size());
    QSignalSpy measured(&watcher, &ReplyWatcher::panelTextChanged);

    watcher.WatchCurrentPage(url("/slow"));
    // Waits until the request has reached the server, so the removal below happens mid-fetch.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, Timeout);
    watcher.RemoveWatch(0);
    m_server.sendNextPacket();
    // After the late response completes, its 900-byte size must land nowhere: /b, now row 0, keeps
    // "20" in memory and on disk.
    QTRY_VERIFY_WITH_TIMEOUT(
        measured.contains(QVariantList({2, QStringLiteral("Response completed")})), Timeout);

    QCOMPARE(postRows(), QStringList{url("/b")});
    QCOMPARE(sizeRows(), QStringList{"20"});
    QCOMPARE(m_temp->readBytes("sizes.txt"), ListFileBytes({"20"}));
}

// A write that keeps failing is reported once, until one succeeds again; shutdown always
// reports.
void TestReplyWatcher::failingWriteIsReportedOnce()
{
    m_server.setScript("/one", PageOfSize(100));
    m_server.setScript("/two", PageOfSize(200));
    ReplyWatcher &watcher = load({}, {});
    const QDir folder(m_temp->folder().path());
    // A directory in place of sizes.txt makes each save of the sizes fail.
    QVERIFY(QFile::remove(m_temp->filePath("sizes.txt")));
    QVERIFY(folder.mkdir("sizes.txt"));

    watcher.WatchCurrentPage(url("/one"));
    // The measured size is still kept in memory even though writing it failed.
    QTRY_COMPARE_WITH_TIMEOUT(sizeRows(), QStringList{"100"}, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    const RecordingPrompts::Call call = m_prompts->calls().first();
    QVERIFY2(call.text.startsWith("There was an error saving your watched posts to " +
                                  QDir::toNativeSeparators(m_temp->filePath("sizes.txt"))),
             qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Error"));
    QCOMPARE(call.icon, Prompts::Icon::Warning);

    // With the directory gone the next save succeeds, writing both sizes and ending the failure
    // that was already reported.
    QVERIFY(folder.rmdir("sizes.txt"));
    watcher.WatchCurrentPage(url("/two"));
    QTRY_COMPARE_WITH_TIMEOUT(m_temp->readBytes("sizes.txt"), ListFileBytes({"100", "200"}),
                              Timeout);

    // The file is blocked again, so the save after RemoveWatch fails and is reported anew, making
    // two prompts.
    QVERIFY(QFile::remove(m_temp->filePath("sizes.txt")));
    QVERIFY(folder.mkdir("sizes.txt"));
    watcher.RemoveWatch(0);
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 2, Timeout);
    // posts.txt can be written, but the explicit SaveSizes fails and prompts even though that
    // failure was just reported, making three.
    watcher.SavePosts();
    watcher.SaveSizes();
    QCOMPARE(m_prompts->calls().size(), 3);
    QCOMPARE(m_temp->readBytes("posts.txt"), ListFileBytes({url("/two")}));
}

void TestReplyWatcher::clickShowsAndDoubleClickOpens()
{
    ReplyWatcher &watcher = load({url("/a"), url("/b")}, {"1", "2"});
    watcher.newReplies()->setStringList({url("/b")});
    PanelRecorder panels(watcher);
    QSignalSpy opened(&watcher, &ReplyWatcher::postOpened);

    // Both an index into posts and one into newReplies put the address on panel 2; an invalid
    // index emits nothing.
    watcher.ShowAddress(watcher.posts()->index(1));
    watcher.ShowAddress(watcher.newReplies()->index(0));
    watcher.ShowAddress(QModelIndex());
    QCOMPARE(panels.texts(2), (QStringList{url("/b"), url("/b")}));

    // Only the valid index emits postOpened, carrying that post's address.
    watcher.OpenPost(watcher.posts()->index(0));
    watcher.OpenPost(QModelIndex());
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().first().toString(), url("/a"));
}

void TestReplyWatcher::checkRunWithoutPosts()
{
    ReplyWatcher &watcher = load({}, {});
    PanelRecorder panels(watcher);
    watcher.StartReplyCheck();
    // With no posts the run finishes before StartReplyCheck returns, which is why no wait is
    // needed here.
    QCOMPARE(panels.texts(1), (QStringList{"checking post 1", "finished - 0 new replies found"}));
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplyWatcher::checkRunThreshold_data()
{
    QTest::addColumn<int>("pageBytes");
    QTest::addColumn<bool>("reported");
    // Against a stored 1000, a post is reported only when the page grows by more than 500 bytes:
    // 1500 is not reported, 1501 is, and equal or smaller pages never are.
    QTest::newRow("grown by 500") << 1500 << false;
    QTest::newRow("grown by 501") << 1501 << true;
    QTest::newRow("unchanged") << 1000 << false;
    QTest::newRow("shrunk") << 100 << false;
}

void TestReplyWatcher::checkRunThreshold()
{
    QFETCH(int, pageBytes);
    QFETCH(bool, reported);
    m_server.setScript("/post", PageOfSize(pageBytes));
    ReplyWatcher &watcher = load({url("/post")}, {"1000"});
    PanelRecorder panels(watcher);

    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QCOMPARE(watcher.newReplies()->stringList(),
             reported ? QStringList{url("/post")} : QStringList());
    QCOMPARE(panels.texts(1).last(),
             QStringLiteral("finished - %1 new replies found").arg(reported ? 1 : 0));
    // A check run compares sizes but does not overwrite the stored one.
    QCOMPARE(sizeRows(), QStringList{"1000"});
}

void TestReplyWatcher::checkRunOverThreePostsRepeats()
{
    // Growth is 0, 800 and 0 bytes, so only /two crosses the 500-byte threshold.
    m_server.setScript("/one", PageOfSize(1000));
    m_server.setScript("/two", PageOfSize(2800));
    m_server.setScript("/three", PageOfSize(3000));
    ReplyWatcher &watcher =
        load({url("/one"), url("/two"), url("/three")}, {"1000", "2000", "3000"});

    // Because runs do not update stored sizes, the second run reports /two again, and the list
    // still holds it once, so each run starts the list over.
    for (int run = 1; run <= 2; ++run) {
        PanelRecorder panels(watcher);
        watcher.StartReplyCheck();
        QVERIFY(panels.waitForFinishedRun());
        QCOMPARE(watcher.newReplies()->stringList(), QStringList{url("/two")});
        QCOMPARE(panels.texts(1),
                 (QStringList{"checking post 1", "checking post 2", "checking post 3",
                              "checking post 4", "finished - 1 new replies found"}));
    }
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplyWatcher::checkRunSkipsFailingPostsAndListsThem()
{
    m_server.setScript("/grown", PageOfSize(2000));
    m_server.setScript("/same", PageOfSize(1000));
    // A refused address and a non-http address fail while the two pages between them are still
    // checked.
    ReplyWatcher &watcher =
        load({m_refusedUrl, url("/grown"), "ftp://files.example/x", url("/same")},
             {"1000", "1000", "1000", "1000"});
    PanelRecorder panels(watcher);

    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QCOMPARE(watcher.newReplies()->stringList(), QStringList{url("/grown")});
    QCOMPARE(panels.texts(1).last(), QStringLiteral("finished - 1 new replies found"));

    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    const RecordingPrompts::Call call = m_prompts->calls().first();
    // The prompt text is a heading paragraph followed by one paragraph per failing post, each
    // giving the address and then its error, separated by blank lines.
    const QStringList paragraphs = call.text.split("\r\n\r\n");
    QCOMPARE(paragraphs.size(), 3);
    QCOMPARE(paragraphs[0], QStringLiteral("These watched posts could not be checked:"));
    QVERIFY2(paragraphs[1].startsWith(m_refusedUrl + "\r\nError occurred.\r\nError #: 0\r\n"),
             qPrintable(paragraphs[1]));
    QCOMPARE(paragraphs[2], QStringLiteral("ftp://files.example/x\r\nAn error has occurred.\r\n"
                                           "Error #: 10\r\nDescription: Only http and https "
                                           "addresses can be fetched."));
    QCOMPARE(call.title, QStringLiteral("Error"));
    QCOMPARE(call.icon, Prompts::Icon::Warning);
}

void TestReplyWatcher::failureListShownAsTextOfAnyLength()
{
    // Ten failing posts give a long failure list, which must be shown with the anyLength flag set.
    const QStringList posts(10, m_refusedUrl);
    ReplyWatcher &watcher = load(posts, QStringList(10, "1000"));
    PanelRecorder panels(watcher);

    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    const RecordingPrompts::Call call = m_prompts->calls().first();
    QVERIFY(call.anyLength);
    QCOMPARE(call.title, QStringLiteral("Error"));
    QCOMPARE(call.icon, Prompts::Icon::Warning);
    QCOMPARE(call.text.count(m_refusedUrl), 10);
}

// A run started while one is in progress drops the fetch in progress and starts over.
void TestReplyWatcher::newRunStartsOver()
{
    // The held 5000-byte body would count as growth over "10" if the first run's fetch were
    // allowed to finish into the results.
    m_server.setScript("/held", Script{{"HTTP/1.1 200 OK\r\n\r\n", QByteArray(5000, 'h')}, true});
    ReplyWatcher &watcher = load({url("/held")}, {"10"});
    PanelRecorder panels(watcher);
    const int requests = int(m_server.requests().size());

    watcher.StartReplyCheck();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, Timeout);
    // The second run fetches the 20-byte page, 10 bytes of growth, which is not reported.
    m_server.setScript("/held", PageOfSize(20));
    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    // The held body is released only after the second run finished; the dropped fetch must not add
    // a reply.
    m_server.sendNextPacket();

    QCOMPARE(panels.texts(1), (QStringList{"checking post 1", "checking post 1", "checking post 2",
                                           "finished - 0 new replies found"}));
    QCOMPARE(watcher.newReplies()->stringList(), QStringList());
}

// The first run's failure, still to be reported when the second run starts, neither moves the
// second run on nor is listed twice.
void TestReplyWatcher::newRunDropsUnreportedFailure()
{
    const QString unfetchable = QStringLiteral("ftp://files.example/x");
    m_server.setScript("/a", PageOfSize(10));
    ReplyWatcher &watcher = load({unfetchable, url("/a")}, {"10", "10"});
    PanelRecorder panels(watcher);

    // Two starts in a row; the unfetchable first post fails at once in the first run, and that
    // failure is still unreported when the second run begins.
    watcher.StartReplyCheck();
    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QCOMPARE(panels.texts(1), (QStringList{"checking post 1", "checking post 1", "checking post 2",
                                           "checking post 3", "finished - 0 new replies found"}));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    QCOMPARE(m_prompts->calls().first().text.count(unfetchable), 1);
}

void TestReplyWatcher::bothFetchesSendBrowserCookies()
{
    m_server.setScript("/members", PageOfSize(3000));
    ReplyWatcher &watcher = load({}, {});
    // A cookie for the server's host, which the watcher must read from the jar for every request,
    // along with the given user agent.
    QNetworkCookieJar jar;
    QNetworkCookie session("sid", "a1b2");
    session.setDomain(QStringLiteral("127.0.0.1"));
    session.setPath(QStringLiteral("/"));
    jar.insertCookie(session);
    watcher.setCookieSource(&jar, "KelvadinTest/1.0");
    // Requests must end with the User-Agent and Cookie header lines followed by the blank line
    // that closes the headers.
    const QByteArray loggedIn = "\r\nUser-Agent: KelvadinTest/1.0\r\nCookie: sid=a1b2\r\n\r\n";

    watcher.WatchCurrentPage(url("/members"));
    QTRY_COMPARE_WITH_TIMEOUT(sizeRows(), QStringList{"3000"}, Timeout);
    QVERIFY(m_server.requests().last().endsWith(loggedIn));

    PanelRecorder panels(watcher);
    watcher.StartReplyCheck();
    QVERIFY(panels.waitForFinishedRun());
    QVERIFY(m_server.requests().last().endsWith(loggedIn));

    // Logged out in the browser: the page is measured as a guest sees it.
    jar.deleteCookie(session);
    PanelRecorder guestPanels(watcher);
    watcher.StartReplyCheck();
    QVERIFY(guestPanels.waitForFinishedRun());
    // With the cookie gone, no Cookie header is sent and the request ends with the Accept line
    // instead.
    QVERIFY(m_server.requests().last().endsWith("\r\nAccept: */*\r\n\r\n"));
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplyWatcher::titlesKeptInTheirOwnFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("record"); // after the server's address

    // Bars and markup in a title are kept verbatim; only the first bar in a record separates
    // address from title.
    QTest::newRow("plain title") << "/t/1"
                                 << "Release notes"
                                 << "Release notes" << QByteArray("/t/1|Release notes");
    QTest::newRow("bars in the title")
        << "/t/1"
        << "Help | Forum | Kelvadin"
        << "Help | Forum | Kelvadin" << QByteArray("/t/1|Help | Forum | Kelvadin");
    QTest::newRow("markup in the title") << "/t/1"
                                         << "<b>bold</b> &amp; <script>x</script>"
                                         << "<b>bold</b> &amp; <script>x</script>"
                                         << QByteArray("/t/1|<b>bold</b> &amp; <script>x</script>");
    // Each line-break character becomes a space and the ends are trimmed, so " Two\r\nlines\n "
    // becomes "Two  lines" with two spaces.
    QTest::newRow("line breaks in the title") << "/t/1"
                                              << " Two\r\nlines\n "
                                              << "Two  lines" << QByteArray("/t/1|Two  lines");
    // A bar in the address is stored percent-encoded as %7C, so it cannot be taken for the
    // separator.
    QTest::newRow("bar in the address")
        << "/t?a|b" << QString::fromUtf8("Caf\u00e9") << QString::fromUtf8("Caf\u00e9")
        << QByteArray("/t?a%7Cb|Caf\xc3\xa9");
}

// Titles go to titles.txt and come back at the next start; posts.txt and sizes.txt keep their
// bytes, and a title is text, shown as it is.
void TestReplyWatcher::titlesKeptInTheirOwnFile()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QFETCH(QByteArray, record);
    const QString address = url("") + path;

    m_server.setScript("/other", PageOfSize(10));
    ReplyWatcher &watcher = load({url("/other")}, {"10"});
    watcher.WatchCurrentPage(address, title);
    // The titles file is written at once, and only the page watched with a title gets a record;
    // posts.txt and sizes.txt hold just the address and the "-1" placeholder.
    QCOMPARE(m_temp->readBytes("titles.txt"), url("").toUtf8() + record + "\r\n\r\n");
    QCOMPARE(m_temp->readBytes("posts.txt"), ListFileBytes({url("/other"), address}));
    QCOMPARE(m_temp->readBytes("sizes.txt"), ListFileBytes({"10", "-1"}));

    ReplyWatcher restarted(m_temp->folder(), m_prompts.get());
    QVERIFY(!restarted.LoadPosts() && !restarted.LoadSizes() && !restarted.LoadTitles());
    // The display role shows the title, or the address when there is none; the edit role always
    // gives the address, and the tooltip carries the address HTML-escaped.
    const QAbstractItemModel *byTitle = restarted.postsByTitle();
    QCOMPARE(byTitle->index(0, 0).data().toString(), url("/other"));
    QCOMPARE(byTitle->index(1, 0).data().toString(), shown);
    QCOMPARE(byTitle->index(1, 0).data(Qt::EditRole).toString(), address);
    QVERIFY(
        byTitle->index(1, 0).data(Qt::ToolTipRole).toString().contains(address.toHtmlEscaped()));
    QCOMPARE(restarted.titleOrAddress(address), shown);
    QCOMPARE(restarted.titleOrAddress(url("/other")), url("/other"));
}

void TestReplyWatcher::titlesFileMissingOrUnreadable()
{
    ReplyWatcher &watcher = load({url("/a")}, {"10"});
    // A missing titles.txt is not a failure, and loading does not create it.
    QVERIFY(!watcher.LoadTitles());
    QCOMPARE(watcher.postsByTitle()->index(0, 0).data().toString(), url("/a"));
    QVERIFY(!QFile::exists(m_temp->filePath("titles.txt")));

    // A directory named titles.txt makes LoadTitles fail, naming that path.
    QVERIFY(QDir(m_temp->folder().path()).mkdir("titles.txt"));
    const std::optional<Failure> unreadable = watcher.LoadTitles();
    QVERIFY(unreadable);
    QCOMPARE(unreadable->what, m_temp->filePath("titles.txt"));
}

// Opening a watched thread brings its current title; a page that is not watched leaves no
// record, and removing the watch removes its title.
void TestReplyWatcher::titleRefreshedAndRemovedWithItsWatch()
{
    QVERIFY(m_temp->writeBytes("titles.txt", "http://a.example/1|Old title\r\n\r\n"
                                             "http://a.example/2|Second\r\n\r\n"));
    ReplyWatcher &watcher = load({"http://a.example/1", "http://a.example/2"}, {"1", "2"});
    QVERIFY(!watcher.LoadTitles());
    // Counts the changes the title model announces, one per title that actually changed.
    QSignalSpy shown(watcher.postsByTitle(), &QAbstractItemModel::dataChanged);

    watcher.RecordTitle("http://a.example/1", "New title");
    // An unwatched page, an empty title and a title equal to the address without its scheme all
    // leave the stored titles alone, so only the first call changes anything.
    watcher.RecordTitle("http://a.example/unwatched", "Elsewhere");
    watcher.RecordTitle("http://a.example/2", "");
    // A page without a title shows its address as its title.
    watcher.RecordTitle("http://a.example/2", "a.example/2");
    QCOMPARE(shown.size(), 1);
    QCOMPARE(watcher.postsByTitle()->index(0, 0).data().toString(), QStringLiteral("New title"));
    QCOMPARE(m_temp->readBytes("titles.txt"),
             QByteArray("http://a.example/1|New title\r\n\r\nhttp://a.example/2|Second\r\n\r\n"));

    // Removing row 0 also drops its title record, and the title model's row 0 now shows the next
    // post's title.
    watcher.RemoveWatch(0);
    QCOMPARE(m_temp->readBytes("titles.txt"), QByteArray("http://a.example/2|Second\r\n\r\n"));
    QCOMPARE(watcher.postsByTitle()->index(0, 0).data().toString(), QStringLiteral("Second"));
    QVERIFY(m_prompts->calls().isEmpty());
}

// Runs the suite with a non-GUI application object; the moc include is needed because the Q_OBJECT
// test class is declared in this source file.
QTEST_GUILESS_MAIN(TestReplyWatcher)
#include "tst_replywatcher.moc"
