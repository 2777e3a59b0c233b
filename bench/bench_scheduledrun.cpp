// A scheduled reply check in the program's main window, over watched threads spread evenly over
// several hosts of bench_pageserver (loopback addresses 127.0.0.1 to 127.0.0.HOSTS, one port):
//   bench_scheduledrun PORT HOSTS COUNT SPACING_MS REPEATS
// Requests to one host are SPACING_MS apart (the program's own is 2000). The first run prints
// its wall time against the least the spacing allows, and the worst lateness of a 10 ms timer
// in the window's event loop against the same timer's worst lateness while the window is idle.
// REPEATS more runs then print the process's resident memory before and after them. The runs
// start the way the schedule's timer starts them, through StartScheduledCheck.
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
#include "browser/browserprofile.h"
#include "shell/tabstrip.h"
#include "support/mainwindowfixture.h"
#include "support/tempappfolder.h"
#include "watcher/replywatcher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWebEngineProfile>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// The process's resident memory in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The thread's processor time in nanoseconds.
qint64 threadCpuNs()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The worst lateness of a 10 ms timer since the last reset: how long the event loop was busy.
// With it, the processor time the window's thread used in that interval: a stall the thread
// spent working is the program's; one it spent waiting for a processor is the machine's.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            const qint64 lateness = now - m_lastNs - 10'000'000;
            if (lateness > 20'000'000)
                ++m_over20;
            if (lateness > m_worstNs) {
                m_worstNs = lateness;
                m_worstAtNs = now - m_resetNs;
                m_worstCpuNs = cpu - m_lastCpuNs;
            }
            m_busiestNs = std::max(m_busiestNs, cpu - m_lastCpuNs);
            m_lastNs = now;
            m_lastCpuNs = cpu;
        });
        m_clock.start();
        m_timer.start();
    }
    void reset()
    {
        m_worstNs = 0;
        m_over20 = 0;
        m_lastNs = m_resetNs = m_clock.nsecsElapsed();
        m_lastCpuNs = threadCpuNs();
        m_busiestNs = 0;
    }
    double worstMs() const { return m_worstNs / 1e6; }
    // When the worst lateness ended, in seconds since the reset.
    double worstAtSeconds() const { return m_worstAtNs / 1e9; }
    // The processor time the thread used between the two ticks of the worst lateness.
    double worstCpuMs() const { return m_worstCpuNs / 1e6; }
    // The most processor time the thread used between two ticks: the longest the program's own
    // work held the event loop, whatever else the machine did.
    double busiestMs() const { return m_busiestNs / 1e6; }
    // How often the timer came more than 20 ms late.
    int over20() const { return m_over20; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_resetNs = 0;
    qint64 m_worstNs = 0;
    qint64 m_worstAtNs = 0;
    qint64 m_lastCpuNs = 0;
    qint64 m_worstCpuNs = 0;
    qint64 m_busiestNs = 0;
    int m_over20 = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: bench_scheduledrun PORT HOSTS COUNT SPACING_MS REPEATS\n");
        return 2;
    }
    const int port = QByteArray(argv[1]).toInt();
    const int hosts = QByteArray(argv[2]).toInt();
    const int count = QByteArray(argv[3]).toInt();
    const int spacingMs = QByteArray(argv[4]).toInt();
    const int repeats = QByteArray(argv[5]).toInt();
    const int perHost = (count + hosts - 1) / hosts;

    const TempAppFolder profileFolder;
    RegisterProgramSchemes();
    QApplication app(argc, argv);
    QWebEngineProfile *profile = CreateBrowserProfile(profileFolder.folder(), &app);
    auto fixture = std::make_unique<MainWindowFixture>(profile);
    MainWindowFixture &f = *fixture;

    // The threads of one host next to each other in the list, as a user watching a few forums
    // has them: the run has to take them out of list order to keep every host busy.
    QByteArray posts, sizes, titles;
    for (int i = 0; i < count; ++i) {
        const QByteArray address = QStringLiteral("http://127.0.0.%1:%2/post/%3")
                                       .arg(1 + i / perHost)
                                       .arg(port)
                                       .arg(i + 1)
                                       .toLatin1();
        posts += address + "\r\n\r\n";
        sizes += "0\r\n\r\n";
        titles += address + "|Thread " + QByteArray::number(i + 1) + " | Forum " +
                  QByteArray::number(1 + i / perHost) + "\r\n\r\n";
    }
    if (!f.temp.writeBytes("posts.txt", posts) || !f.temp.writeBytes("sizes.txt", sizes) ||
        !f.temp.writeBytes("titles.txt", titles))
        return 1;
    f.settings.setValue("Settings", "showHelp", "0");
    MainWindow &window = f.create();
    if (!window.LoadMainWindow())
        return 1;
    window.show();
    f.control<TabStrip>("TabStrip2")->setSelectedIndex(2);
    auto *watcher = window.findChild<ReplyWatcher *>();
    PacingRules pacing;
    pacing.hostSpacing = std::chrono::milliseconds(spacingMs);
    watcher->setPacingRules(pacing);

    StallMeter stalls;
    QElapsedTimer wall;
    int runsLeft = repeats;
    double idleWorstMs = 0;
    long memoryBefore = 0;
    const auto startRun = [&] {
        stalls.reset();
        wall.start();
        watcher->StartScheduledCheck();
    };
    QObject::connect(
        watcher, &ReplyWatcher::replyCheckFinished, &app,
        [&](ReplyWatcher::RunKind, int found, int notChecked) {
            if (found != count || notChecked != 0) {
                std::fprintf(stderr, "run found %d of %d, %d not checked\n", found, count,
                             notChecked);
                app.exit(1);
                return;
            }
            if (memoryBefore == 0) {
                const double seconds = wall.nsecsElapsed() / 1e9;
                const double least = (perHost - 1) * spacingMs / 1000.0;
                std::printf("run over %d threads on %d hosts, %d ms spacing: %.1f "
                            "s, least the spacing allows %.1f s\n",
                            count, hosts, spacingMs, seconds, least);
                std::printf("event loop: worst lateness of a 10 ms timer %.1f ms "
                            "during the run (%.1f s into it, the window's thread "
                            "working %.1f ms of it; %d times over 20 ms), %.1f ms "
                            "idle for 30 s (goal < 50 ms); the most the thread "
                            "worked between two ticks %.1f ms\n",
                            stalls.worstMs(), stalls.worstAtSeconds(), stalls.worstCpuMs(),
                            stalls.over20(), idleWorstMs, stalls.busiestMs());
                memoryBefore = residentKiB();
            }
            if (runsLeft-- == 0) {
                const long after = residentKiB();
                std::printf("resident memory before %d more runs %ld KiB, after "
                            "%ld KiB, ratio %.3f\n",
                            repeats, memoryBefore, after, double(after) / double(memoryBefore));
                app.quit();
                return;
            }
            QMetaObject::invokeMethod(&app, startRun, Qt::QueuedConnection);
        });
    // The baseline: the same timer while the window only shows its page, long enough to meet
    // what else the machine does now and then.
    QTimer::singleShot(30000, &app, [&] {
        idleWorstMs = stalls.worstMs();
        startRun();
    });
    const int result = app.exec();
    fixture.reset();
    return result;
}
