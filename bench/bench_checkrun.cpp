// Runs the program's reply check over watched posts and prints how many were checked, the
// seconds it took and how many new replies it found:  bench_checkrun BASE_URL COUNT
// The posts are BASE_URL/post/1 to BASE_URL/post/COUNT, each stored with a size of 0.
#include "common/appfolder.h"
#include "common/prompts.h"
#include "common/textfile.h"
#include "watcher/replywatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>

namespace {
class PrintedPrompts final : public Prompts
{
public:
    Answer show(const QString &text, const QString &, Icon, Buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return Answer::Ok;
    }
    void showLongText(const QString &text, const QString &) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_checkrun BASE_URL COUNT\n");
        return 2;
    }
    const QString base = QString::fromLocal8Bit(argv[1]);
    const int count = QByteArray(argv[2]).toInt();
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
    QString error;
    if (!watcher.LoadPosts(&error) || !watcher.LoadSizes(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer timer;
    QObject::connect(&watcher, &ReplyWatcher::panelTextChanged, &app,
                     [&](int panel, const QString &text) {
                         if (panel != 1 || !text.startsWith(QLatin1String("finished - ")))
                             return;
                         std::printf("%d %.6f %d\n", count, timer.nsecsElapsed() / 1e9,
                                     watcher.newReplies()->rowCount());
                         app.quit();
                     });
    timer.start();
    watcher.StartReplyCheck();
    app.exec();
    return 0;
}
