// Fetches one page with the program's PageFetcher and prints the body size, the seconds it
// took and the process's peak resident memory in KiB:  bench_fetch URL
#include "watcher/pagefetcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {
// The peak resident memory of this process so far, in KiB.
long long peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)"))
                                              .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_fetch URL\n");
        return 2;
    }
    PageFetcher fetcher;
    QElapsedTimer timer;
    int result = 1;
    QObject::connect(&fetcher, &PageFetcher::completed, &app, [&](qint64 bodyBytes) {
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("%lld %.6f %lld\n", static_cast<long long>(bodyBytes), seconds,
                    peakMemoryKiB());
        result = 0;
        app.quit();
    });
    QObject::connect(&fetcher, &PageFetcher::failed, &app, [&](const QString &message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        app.quit();
    });
    timer.start();
    fetcher.StartFetch(QString::fromLocal8Bit(argv[1]));
    app.exec();
    return result;
}
