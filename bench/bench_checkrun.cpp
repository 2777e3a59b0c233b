// Runs the program's reply check over watched posts and prints how many were checked, the
// seconds it took and how many new replies it found:  bench_checkrun BASE_URL COUNT
// The posts are BASE_URL/post/1 to BASE_URL/post/COUNT, each stored with a size of 0.
//
// With a cookie count, it compares runs with and without the browser's cookies:
//   bench_checkrun BASE_URL COUNT COOKIES [ROUNDS]
// ROUNDS runs (default 5) send no cookies and ROUNDS runs, taking turns with them, send the
// COOKIES cookies a jar holds for the posts' host, from a jar that also holds 1,000 cookies of
// other sites, as a browser's does after some use. It prints the median seconds of both and
// their ratio.
#include "common/appfolder.h"
#include "common/prompts.h"
#include "common/textfile.h"
#include "watcher/replywatcher.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int OtherSites = 100;
constexpr int CookiesPerOtherSite = 10;
const QByteArray UserAgent = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like "
                             "Gecko) QtWebEngine/6.4.2 Chrome/102.0.5005.177 Safari/537.36";

class PrintedPrompts final : public Prompts
{
public:
    Answer show(const QString &text, const QString &, Icon, Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return Answer::Ok;
    }
    void showText(const QString &text, const QString &, Icon) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};

// A session-like value: 40 hexadecimal digits.
QNetworkCookie cookie(const QString &domain, int number)
{
    const QByteArray seed = domain.toLatin1() + QByteArray::number(number);
    const QByteArray value = QCryptographicHash::hash(seed, QCryptographicHash::Sha1).toHex();
    QNetworkCookie result("cookie" + QByteArray::number(number), value);
    result.setDomain(domain);
    result.setPath(QStringLiteral("/"));
    return result;
}

void fill(QNetworkCookieJar &jar, const QString &host, int hostCookies)
{
    for (int site = 0; site < OtherSites; ++site) {
        const QString domain = QStringLiteral(".site%1.example").arg(site);
        for (int i = 0; i < CookiesPerOtherSite; ++i)
            jar.insertCookie(cookie(domain, i));
    }
    for (int i = 0; i < hostCookies; ++i)
        jar.insertCookie(cookie(host, i));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: bench_checkrun BASE_URL COUNT [COOKIES [ROUNDS]]\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
    const bool compare = argc >= 4;
    const int hostCookies = compare ? QByteArray(argv[3]).toInt() : 0;
    const int rounds = argc == 5 ? QByteArray(argv[4]).toInt() : 5;
    QTemporaryDir folder;
    QStringList posts;
    QStringList sizes;
    for (int i = 1; i <= count; ++i) {
        posts.append(QStringLiteral("%1/post/%2").arg(base).arg(i));
        sizes.append(QStringLiteral("0"));
    }
    const AppFolder appFolder(folder.path());
    WriteRecordFile(appFolder.filePath(DataFile::Posts), posts);
    WriteRecordFile(appFolder.filePath(DataFile::Sizes), sizes);

    PrintedPrompts prompts;
    ReplyWatcher watcher(appFolder, &prompts);
    std::optional<Failure> unreadable = watcher.LoadPosts();
    if (!unreadable)
        unreadable = watcher.LoadSizes();
    if (unreadable) {
        std::fprintf(stderr, "%s\n", qPrintable(FailureMessage(*unreadable, "read")));
        return 1;
    }
    QNetworkCookieJar jar;
    fill(jar, QUrl(base).host(), hostCookies);

    QElapsedTimer timer;
    QList<double> withoutCookies;
    QList<double> withCookies;
    bool sendCookies = false;
    const auto startRun = [&] {
        watcher.setCookieSource(sendCookies ? &jar : nullptr, UserAgent);
        timer.start();
        watcher.StartReplyCheck();
    };
    QObject::connect(
        &watcher, &ReplyWatcher::panelTextChanged, &app, [&](int panel, const QString &text) {
            if (panel != 1 || !text.startsWith(QLatin1String("finished - ")))
                return;
            const double seconds = timer.nsecsElapsed() / 1e9;
            const int found = watcher.newReplies()->rowCount();
            if (!compare) {
                std::printf("%d %.6f %d\n", count, seconds, found);
                app.quit();
                return;
            }
            if (found != count) {
                std::fprintf(stderr, "check run found %d of %d posts\n", found, count);
                app.exit(1);
                return;
            }
            (sendCookies ? withCookies : withoutCookies).append(seconds);
            sendCookies = !sendCookies;
            if (withCookies.size() == rounds) {
                const double plain = median(withoutCookies);
                const double cookies = median(withCookies);
                std::printf("check run over %d posts, medians of %d runs: without cookies %.3f s "
                            "(%.0f posts/s), with %d cookies %.3f s (%.0f posts/s), "
                            "ratio %.2f\n",
                            count, rounds, plain, count / plain, hostCookies, cookies,
                            count / cookies, cookies / plain);
                app.quit();
                return;
            }
            // The next run starts from the event loop, not inside the one that just ended.
            QMetaObject::invokeMethod(&app, startRun, Qt::QueuedConnection);
        });
    startRun();
    return app.exec();
}
