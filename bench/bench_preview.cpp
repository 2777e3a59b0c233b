// Time from asking for a preview of a 10 MB message to its box being on screen: the conversion,
// the check whether a message box could hold it, and the scrollable box itself. A plain copy of
// the text is the baseline.

#include "formatting/convertmessage.h"
#include "formatting/markuptemplate.h"
#include "widgets/longtextbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString tenMegabytesOfProse()
{
    const QString line = QStringLiteral("The thread goes on and on, see http://forum.example/t/1 "
                                        "or mail me@a.example.");
    QString text;
    text.reserve(10 * 1000 * 1000 + line.size() + 2);
    while (text.size() < 10 * 1000 * 1000)
        text += line + QStringLiteral("\r\n");
    return text;
}

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString message = tenMegabytesOfProse();
    const TemplateStore templates;
    constexpr int Runs = 5;

    QString converted;
    const double copy = medianMs(Runs, [&] {
        QString duplicate(message.constData(), message.size());
        converted = duplicate;
    });
    const double convert = medianMs(
        Runs, [&] { converted = OutgoingMessage(message, QStringLiteral("html"), templates); });
    bool fits = true;
    const QRect available = app.primaryScreen()->availableGeometry();
    const double check = medianMs(
        Runs, [&] { fits = FitsMessageBox(converted, QFontMetrics(app.font()), available); });
    const double box = medianMs(Runs, [&] {
        LongTextBox preview(converted, QStringLiteral("message preview"));
        preview.show();
        if (!QTest::qWaitForWindowExposed(&preview))
            std::fputs("the box was not shown\n", stderr);
    });

    std::printf("preview of %lld characters (medians of %d runs)\n",
                static_cast<long long>(message.size()), Runs);
    std::printf("  copy of the text (baseline)      %8.1f ms\n", copy);
    std::printf("  conversion to html               %8.1f ms\n", convert);
    std::printf("  fits a message box? %-5s         %8.3f ms\n", fits ? "yes" : "no", check);
    std::printf("  scrollable box built and shown   %8.1f ms\n", box);
    std::printf("  total                            %8.1f ms (%.1fx the copy)\n",
                convert + check + box, (convert + check + box) / copy);
    return 0;
}
