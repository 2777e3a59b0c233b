#include "common/settingsstore.h"
#include "support/fakewatchclock.h"
#include "support/recordingprompts.h"
#include "support/scriptedhttpserver.h"
#include "support/tempappfolder.h"
#include "support/watchedpages.h"
#include "watcher/checkpacing.h"
#include "watcher/checkschedule.h"
#include "watcher/replywatcher.h"

#include <QSignalSpy>
#include <QStringListModel>
#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr int Timeout = 20000;

using Script = ScriptedHttpServer::Script;

// When the schedule starts its next run, in minutes on the fake clock; -1 for none.
qint64 nextRunMinute(const CheckSchedule &checks)
{
    const std::optional<std::chrono::milliseconds> next = checks.nextRunAt();
    return next ? std::chrono::duration_cast<std::chrono::minutes>(*next).count() : -1;
}

// Pacing whose host spacing a fake clock need not be moved on for.
PacingRules withoutSpacing()
{
    PacingRules rules;
    rules.hostSpacing = 0ms;
    return rules;
}

} // namespace

class TestReplySchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void hostSpacing_data();
    void hostSpacing();
    void backoff_data();
    void backoff();
    void intervalCountsFromEndOfLastRun();
    void noScheduledRunWhileARunIsInProgress();
    void settingRestoredAtStart_data();
    void settingRestoredAtStart();
    void spacingPerHostMeasuredAtServer();
    void failingThreadCheckedHourlyAfterThreeFailures();
    void scheduledRunIsQuiet();

private:
    ReplyWatcher &load(const QStringList &posts, const QStringList &sizes);
    CheckSchedule &schedule();
    bool waitForRuns(int count);

    ScriptedHttpServer m_server;
    QString m_refusedUrl;
    std::unique_ptr<TempAppFolder> m_temp;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<FakeWatchClock> m_clock;
    std::unique_ptr<ReplyWatcher> m_watcher;
    std::unique_ptr<CheckSchedule> m_schedule;
    std::unique_ptr<QSignalSpy> m_finished;
};

void TestReplySchedule::initTestCase()
{
    QVERIFY(m_server.listen());
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_refusedUrl = QStringLiteral("http://127.0.0.1:%1/refused").arg(closed.serverPort());
}

void TestReplySchedule::init()
{
    m_temp = std::make_unique<TempAppFolder>();
    m_prompts = std::make_unique<RecordingPrompts>();
    m_settings = std::make_unique<SettingsStore>(m_temp->settingsPath());
    m_clock = std::make_unique<FakeWatchClock>();
}

void TestReplySchedule::cleanup()
{
    m_finished.reset();
    m_schedule.reset();
    m_watcher.reset();
    m_clock.reset();
    m_settings.reset();
    m_prompts.reset();
    m_temp.reset();
}

ReplyWatcher &TestReplySchedule::load(const QStringList &posts, const QStringList &sizes)
{
    if (!m_temp->writeBytes(QStringLiteral("posts.txt"), ListFileBytes(posts)) ||
        !m_temp->writeBytes(QStringLiteral("sizes.txt"), ListFileBytes(sizes)))
        qFatal("could not set up the data folder");
    m_watcher = std::make_unique<ReplyWatcher>(m_temp->folder(), m_prompts.get());
    if (m_watcher->LoadPosts() || m_watcher->LoadSizes())
        qFatal("could not read the data folder");
    m_watcher->setClock(m_clock.get());
    m_watcher->setPacingRules(withoutSpacing());
    m_finished = std::make_unique<QSignalSpy>(m_watcher.get(), &ReplyWatcher::replyCheckFinished);
    return *m_watcher;
}

CheckSchedule &TestReplySchedule::schedule()
{
    m_schedule = std::make_unique<CheckSchedule>(*m_watcher, *m_settings, *m_clock);
    return *m_schedule;
}

bool TestReplySchedule::waitForRuns(int count)
{
    return QTest::qWaitFor([this, count] { return m_finished->size() >= count; }, Timeout);
}

void TestReplySchedule::hostSpacing_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameHost");

    QTest::newRow("same host") << "http://a.example/1"
                               << "http://a.example/2" << true;
    QTest::newRow("letter case and port differ") << "http://A.Example/1"
                                                 << "https://a.example:8443/2" << true;
    QTest::newRow("other host") << "http://a.example/1"
                                << "http://b.example/1" << false;
    QTest::newRow("subdomain is another host") << "http://a.example/1"
                                               << "http://www.a.example/1" << false;
}

void TestReplySchedule::hostSpacing()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameHost);

    CheckPacing pacing;
    const QString secondHost = CheckPacing::hostOf(second);
    QVERIFY(pacing.readyAt(secondHost) == std::chrono::milliseconds::min());
    pacing.recordRequestEnd(CheckPacing::hostOf(first), 10s);
    QVERIFY(pacing.readyAt(secondHost) ==
            (sameHost ? std::chrono::milliseconds(12001) : std::chrono::milliseconds::min()));
    // An address that cannot be fetched never waits: it fails without a request.
    QCOMPARE(CheckPacing::hostOf("ftp://a.example/1"), QString());
    QVERIFY(pacing.readyAt(QString()) == std::chrono::milliseconds::min());
}

void TestReplySchedule::backoff_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("answeredLast");
    QTest::addColumn<qint64>("sinceLastCheck"); // milliseconds
    QTest::addColumn<bool>("backedOff");

    const qint64 hour = std::chrono::milliseconds(1h).count();
    QTest::newRow("two failures") << 2 << false << qint64(1000) << false;
    QTest::newRow("three failures") << 3 << false << qint64(1000) << true;
    QTest::newRow("three failures, just under an hour") << 3 << false << hour - 1 << true;
    QTest::newRow("three failures, an hour ago") << 3 << false << hour << false;
    QTest::newRow("five failures, then an answer") << 5 << true << qint64(1000) << false;
}

void TestReplySchedule::backoff()
{
    QFETCH(int, failures);
    QFETCH(bool, answeredLast);
    QFETCH(qint64, sinceLastCheck);
    QFETCH(bool, backedOff);

    const QString thread = QStringLiteral("http://a.example/t");
    CheckPacing pacing;
    std::chrono::milliseconds now = 0ms;
    for (int i = 0; i < failures; ++i)
        pacing.recordCheck(thread, false, now += 5min);
    if (answeredLast)
        pacing.recordCheck(thread, true, now);
    QCOMPARE(pacing.isBackedOff(thread, now + std::chrono::milliseconds(sinceLastCheck)),
             backedOff);
    QVERIFY(!pacing.isBackedOff(QStringLiteral("http://a.example/other"), now));

    pacing.keepOnly({});
    QCOMPARE(pacing.failuresInARow(thread), 0);
}

// The next run starts the interval after the end of the last run, whichever kind it was.
void TestReplySchedule::intervalCountsFromEndOfLastRun()
{
    m_server.setScript("/a", PageOfSize(100));
    ReplyWatcher &watcher = load({m_server.url("/a")}, {"100"});
    m_settings->setValue("Settings", "checkSchedule", "1");
    m_settings->setValue("Settings", "checkInterval", "5");
    CheckSchedule &checks = schedule();
    QCOMPARE(nextRunMinute(checks), 5);

    m_clock->advance(3min);
    watcher.StartReplyCheck();
    QCOMPARE(nextRunMinute(checks), -1);
    QVERIFY(waitForRuns(1));
    // Not 5 minutes from the start: 5 minutes after the manual run ended.
    QCOMPARE(nextRunMinute(checks), 3 + 5);
    m_clock->advance(4min);
    QVERIFY(!watcher.isChecking());
    m_clock->advance(1min);
    QVERIFY(watcher.isChecking());
    QVERIFY(waitForRuns(2));
    QCOMPARE(m_finished->at(1).at(0).value<ReplyWatcher::RunKind>(),
             ReplyWatcher::RunKind::Scheduled);

    // A longer interval counts from the same end; switched off, nothing more starts.
    checks.setIntervalMinutes(15);
    QCOMPARE(nextRunMinute(checks), 8 + 15);
    checks.setOn(false);
    m_clock->advance(2h);
    QCOMPARE(m_finished->size(), 2);
    QVERIFY(m_prompts->calls().isEmpty());
}

void TestReplySchedule::noScheduledRunWhileARunIsInProgress()
{
    m_server.setScript("/held", Script{{"HTTP/1.1 200 OK\r\n\r\n", QByteArray(900, 'h')}, true});
    ReplyWatcher &watcher = load({m_server.url("/held")}, {"100"});
    m_settings->setValue("Settings", "checkSchedule", "1");
    m_settings->setValue("Settings", "checkInterval", "5");
    CheckSchedule &checks = schedule();
    QSignalSpy started(&watcher, &ReplyWatcher::replyCheckStarted);
    const int requests = int(m_server.requests().size());

    m_clock->advance(4min);
    watcher.StartReplyCheck();
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requests().size(), requests + 1, Timeout);
    m_clock->advance(30min);
    watcher.StartScheduledCheck();
    QCOMPARE(started.size(), 1);
    QCOMPARE(nextRunMinute(checks), -1);

    m_server.sendNextPacket();
    QVERIFY(waitForRuns(1));
    QCOMPARE(m_finished->at(0).at(0).value<ReplyWatcher::RunKind>(), ReplyWatcher::RunKind::Manual);
    QCOMPARE(nextRunMinute(checks), 34 + 5);
    QCOMPARE(m_server.requests().size(), requests + 1);
}

void TestReplySchedule::settingRestoredAtStart_data()
{
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<bool>("restoredOn");
    QTest::addColumn<int>("restoredInterval");

    QTest::newRow("never set") << QString() << QString() << false << 15;
    QTest::newRow("on every 30 minutes") << "1"
                                         << "30" << true << 30;
    QTest::newRow("off, 60 minutes kept") << "0"
                                          << "60" << false << 60;
    QTest::newRow("interval not offered") << "1"
                                          << "7" << true << 15;
    QTest::newRow("interval not a number") << "1"
                                           << "soon" << true << 15;
}

void TestReplySchedule::settingRestoredAtStart()
{
    QFETCH(QString, on);
    QFETCH(QString, interval);
    QFETCH(bool, restoredOn);
    QFETCH(int, restoredInterval);

    load({}, {});
    if (!on.isNull()) {
        m_settings->setValue("Settings", "checkSchedule", on);
        m_settings->setValue("Settings", "checkInterval", interval);
        QVERIFY(m_settings->sync());
    }
    SettingsStore restarted(m_temp->settingsPath());
    CheckSchedule checks(*m_watcher, restarted, *m_clock);
    QCOMPARE(checks.isOn(), restoredOn);
    QCOMPARE(checks.intervalMinutes(), restoredInterval);
    QCOMPARE(checks.nextRunAt().has_value(), restoredOn);

    // A choice made now is there at the next start.
    checks.setOn(!restoredOn);
    checks.setIntervalMinutes(5);
    QVERIFY(restarted.sync());
    SettingsStore again(m_temp->settingsPath());
    CheckSchedule next(*m_watcher, again, *m_clock);
    QCOMPARE(next.isOn(), !restoredOn);
    QCOMPARE(next.intervalMinutes(), 5);
}

// Real time: the server sees the requests to one host at least the spacing apart, while a run
// goes on with another host meanwhile.
void TestReplySchedule::spacingPerHostMeasuredAtServer()
{
    ScriptedHttpServer first;
    ScriptedHttpServer second;
    QVERIFY(first.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
    QVERIFY(second.listen(QHostAddress(QStringLiteral("127.0.0.2"))));
    for (const QByteArray path : {"/1", "/2", "/3"}) {
        first.setScript(path, PageOfSize(2000));
        second.setScript(path, PageOfSize(100));
    }
    ReplyWatcher &watcher = load(
        {first.url("/1"), first.url("/2"), first.url("/3"), second.url("/1"), second.url("/2")},
        {"100", "100", "100", "100", "100"});
    SystemWatchClock realClock;
    watcher.setClock(&realClock);
    PacingRules rules;
    rules.hostSpacing = 400ms;
    watcher.setPacingRules(rules);

    watcher.StartScheduledCheck();
    QVERIFY(waitForRuns(1));
    QCOMPARE(first.requestTimes().size(), 3);
    QCOMPARE(second.requestTimes().size(), 2);
    for (const ScriptedHttpServer *server : {&first, &second}) {
        const QList<qint64> &times = server->requestTimes();
        for (qsizetype i = 1; i < times.size(); ++i)
            QVERIFY2(times.at(i) - times.at(i - 1) >= 400,
                     qPrintable(QStringLiteral("%1 ms apart").arg(times.at(i) - times.at(i - 1))));
    }
    // The second host was asked while the first one's spacing ran.
    QVERIFY(second.requestTimes().at(0) - first.requestTimes().at(0) < 400);
    QCOMPARE(watcher.newReplies()->stringList(),
             (QStringList{first.url("/1"), first.url("/2"), first.url("/3")}));
}

void TestReplySchedule::failingThreadCheckedHourlyAfterThreeFailures()
{
    m_server.setScript("/ok", PageOfSize(100));
    ReplyWatcher &watcher = load({m_refusedUrl, m_server.url("/ok")}, {"100", "100"});
    QSignalSpy panels(&watcher, &ReplyWatcher::panelTextChanged);
    const auto checkedPosts = [&panels] {
        QStringList checked;
        for (const QList<QVariant> &call : std::as_const(panels)) {
            if (call.at(0).toInt() == 1 && call.at(1).toString().startsWith("checking post "))
                checked.append(call.at(1).toString().mid(14));
        }
        panels.clear();
        return checked;
    };

    // A manual run counts too, and still checks the failing thread.
    watcher.StartReplyCheck();
    QVERIFY(waitForRuns(1));
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->calls().size(), 1, Timeout);
    for (int run = 2; run <= 3; ++run) {
        checkedPosts();
        m_clock->advance(15min);
        watcher.StartScheduledCheck();
        QVERIFY(waitForRuns(run));
        QCOMPARE(checkedPosts(), (QStringList{"1", "2"}));
    }
    m_clock->advance(15min);
    watcher.StartScheduledCheck();
    QVERIFY(waitForRuns(4));
    QCOMPARE(checkedPosts(), QStringList{"2"});
    QCOMPARE(m_finished->at(3).at(2).toInt(), 1);

    // An hour after its last check it is tried again.
    m_clock->advance(45min);
    watcher.StartScheduledCheck();
    QVERIFY(waitForRuns(5));
    QCOMPARE(checkedPosts(), (QStringList{"1", "2"}));
    QCOMPARE(m_prompts->calls().size(), 1);
}

void TestReplySchedule::scheduledRunIsQuiet()
{
    m_server.setScript("/grown", PageOfSize(2000));
    ReplyWatcher &watcher = load({m_refusedUrl, m_server.url("/grown"), "ftp://files.example/x"},
                                 {"100", "100", "100"});
    QSignalSpy panels(&watcher, &ReplyWatcher::panelTextChanged);

    watcher.StartScheduledCheck();
    QVERIFY(waitForRuns(1));
    QCOMPARE(panels.last().at(1).toString(),
             QStringLiteral("finished - 1 new replies found (2 could not be checked)"));
    QCOMPARE(watcher.newReplies()->stringList(), QStringList{m_server.url("/grown")});
    QCOMPARE(watcher.notCheckedCount(), 2);
    // Nothing waits in the event loop to be shown either.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_prompts->calls().isEmpty());

    watcher.ShowNotChecked();
    QCOMPARE(m_prompts->calls().size(), 1);
    const RecordingPrompts::Call call = m_prompts->calls().first();
    QVERIFY(call.anyLength);
    QVERIFY(call.text.startsWith("These watched posts could not be checked:"));
    QCOMPARE(call.text.count(m_refusedUrl), 1);
    QCOMPARE(call.text.count("ftp://files.example/x"), 1);
}

QTEST_GUILESS_MAIN(TestReplySchedule)
#include "tst_replyschedule.moc"
