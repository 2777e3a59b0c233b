// Time from opening the help window on a help file to its text being laid out and painted, for
// the shipped Help.rtf and for two hostile files that pack one paragraph with format runs or
// line breaks. Reading a file of plain paragraphs of the same size is the baseline.
//
// bench_rtf [bytes] [Help.rtf]: the size of the generated files (200 KB unless given).

#include "appearance/helpwindow.h"
#include "common/settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cstdio>

namespace {

QByteArray repeated(const QByteArray &unit, qsizetype bytes)
{
    QByteArray body;
    body.reserve(bytes + unit.size());
    while (body.size() < bytes)
        body += unit;
    return "{\\rtf1\\ansi " + body + "}";
}

struct Timing
{
    double readMs = 0;
    double shownMs = 0;
};

Timing openHelp(const QString &path, const QString &settingsPath)
{
    SettingsStore settings(settingsPath);
    HelpWindow window(&settings, false);
    QElapsedTimer timer;
    timer.start();
    if (!window.LoadHelp(path))
        std::fputs("the help file was not read\n", stderr);
    Timing timing;
    timing.readMs = timer.nsecsElapsed() / 1e6;
    // The first paint lays the text out.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fputs("the help window was not shown\n", stderr);
    window.grab();
    // The text below the first screen is laid out in the background; the document's size needs
    // all of it.
    if (const auto *text = window.findChild<QTextBrowser *>())
        text->document()->size();
    timing.shownMs = timer.nsecsElapsed() / 1e6;
    return timing;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qsizetype bytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200 * 1024;
    const QString shippedHelp = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QStringLiteral("Kelvadin.ini"));
    struct Case
    {
        const char *name;
        QString path;
    };
    QList<Case> cases;
    const auto write = [&](const char *name, const QByteArray &rtf) {
        const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            std::fputs("a generated file could not be written\n", stderr);
        cases.append({name, path});
    };
    write("plain paragraphs (baseline)", repeated("some words\\par ", bytes));
    write("one paragraph of bold runs", repeated("\\b x\\b0 y", bytes));
    write("one paragraph of line breaks", repeated("x\\line ", bytes));
    if (!shippedHelp.isEmpty())
        cases.append({"shipped Help.rtf", shippedHelp});

    std::printf("help window on files of %lld bytes\n", static_cast<long long>(bytes));
    std::printf("  %-32s %10s %12s\n", "", "read ms", "laid out ms");
    for (const Case &c : cases) {
        const Timing timing = openHelp(c.path, settingsPath);
        std::printf("  %-32s %10.1f %12.1f\n", c.name, timing.readMs, timing.shownMs);
    }
    return 0;
}
