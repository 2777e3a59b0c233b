// Moving the passwords of 500 forums into the system keyring and back, as the setting does it
// (every keyring request confirmed before posts2.txt is rewritten), against the keyring's own
// speed in the same run: 500 plain writes, then 500 reads and 500 deletions, one after the other.
// Runs on a private session bus with gnome-keyring (bench/run_keyring_bench.sh).
// Usage: bench_keyring [forums, default 500]

#include "forums/forumlist.h"
#include "forums/systemkeyring.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {
int Forums = 500;

QString address(int forum)
{
    return QStringLiteral("https://forum%1.example/board/").arg(forum);
}

QString password(int forum)
{
    return QStringLiteral("pässword|%1-%2").arg(forum).arg(forum * 7919);
}

// Turns the event loop until finished is emitted or two minutes have passed. QTest::qWaitFor
// would sleep 10 ms between its turns of the loop, which each keyring request needs several of.
template <typename Sender, typename Signal> void waitFor(Sender *sender, Signal finished)
{
    QEventLoop loop;
    QObject::connect(sender, finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Asks the keyring one request after the other, as the move does, and times them all.
double timeRequests(const std::function<void(int, PasswordKeyring::Callback)> &request)
{
    int answered = 0;
    bool failed = false;
    QTimer allAnswered;
    std::function<void(int)> next = [&](int forum) {
        request(forum, [&, forum](const KeyringReply &reply) {
            failed = failed || !reply.ok();
            ++answered;
            if (forum + 1 < Forums)
                next(forum + 1);
            else
                allAnswered.start(0);
        });
    };
    QElapsedTimer timer;
    timer.start();
    next(0);
    waitFor(&allAnswered, &QTimer::timeout);
    if (answered != Forums || failed)
        qFatal("The keyring did not carry out every request");
    return timer.nsecsElapsed() / 1e6;
}

// Moves the passwords and times it until the move, deletions included, has ended.
double timeMove(ForumList &forums, bool inKeyring)
{
    QElapsedTimer timer;
    timer.start();
    QTimer ended;
    const QMetaObject::Connection watch =
        QObject::connect(&forums, &ForumList::busyChanged, &ended, [&ended](bool busy) {
            if (!busy)
                ended.start(0);
        });
    forums.setPasswordsInKeyring(inKeyring);
    waitFor(&ended, &QTimer::timeout);
    QObject::disconnect(watch);
    if (forums.passwordsInKeyring() != inKeyring)
        qFatal("The passwords did not move");
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        Forums = QString::fromLocal8Bit(argv[1]).toInt();
    QObject context;

    SystemKeyring plain(QStringLiteral("Kelvadin bench baseline"));
    const double writes = timeRequests([&](int forum, PasswordKeyring::Callback done) {
        plain.writePassword(address(forum), QStringLiteral("user"), password(forum), &context,
                            done);
    });
    const double reads = timeRequests([&](int forum, PasswordKeyring::Callback done) {
        plain.readPassword(address(forum), QStringLiteral("user"), &context, done);
    });
    const double deletions = timeRequests([&](int forum, PasswordKeyring::Callback done) {
        plain.deletePassword(address(forum), QStringLiteral("user"), &context, done);
    });

    TempAppFolder temp;
    QByteArray file;
    for (int forum = 0; forum < Forums; ++forum)
        file += (address(forum) + QStringLiteral("|user|") + password(forum)).toUtf8() + "\r\n\r\n";
    if (!temp.writeBytes(QStringLiteral("posts2.txt"), file))
        qFatal("posts2.txt could not be written");
    RecordingPrompts prompts;
    SystemKeyring keyring(QStringLiteral("Kelvadin bench"));
    ForumList forums(temp.folder(), prompts, QStringLiteral("Kelvadin"));
    forums.setKeyring(&keyring);
    if (forums.LoadForums())
        qFatal("posts2.txt could not be read");

    const double into = timeMove(forums, true);
    const double back = timeMove(forums, false);
    if (temp.readBytes(QStringLiteral("posts2.txt")) != file || !prompts.calls().isEmpty())
        qFatal("The round trip changed posts2.txt or raised a message");

    std::printf("%d passwords into the keyring: %.0f ms (%d plain writes: %.0f ms, ratio %.2f)\n",
                Forums, into, Forums, writes, into / writes);
    std::printf("%d passwords back into posts2.txt: %.0f ms (%d plain reads and deletions: "
                "%.0f ms, ratio %.2f)\n",
                Forums, back, Forums, reads + deletions, back / (reads + deletions));
    return 0;
}
