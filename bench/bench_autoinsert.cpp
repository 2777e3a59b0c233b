// Auto-insert on a 5 MB thread page whose posting form comes last: milliseconds from the click
// to the message being in the form, beside the part of it that only reads the page's markup
// (the baseline no insert can beat); once with a plain text area and once with the text area
// hidden by a rich editor (CKEditor 4, from the editors the tests run). And pasting 20,000
// lines into editable text, against inserting through the selection's own range.
//
// Run headless: QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"

#include "browser/autoinsert.h"
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/mainbrowserpane.h"
#include "browser/postingformscan.h"
#include "common/textfile.h"
#include "support/localhttpserver.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int Timeout = 120000;
constexpr int Runs = 7;
constexpr int PasteLines = 20000;
constexpr qsizetype PageBytes = 5 * 1024 * 1024;

// A long thread in the markup of an old forum: every post in a table with its author, text,
// a quote, links and the buttons beside it; the reply form, holding the given message field,
// comes last.
QByteArray threadPage(const QByteArray &messageField)
{
    QByteArray page = "<html><head><title>Thread</title></head><body>"
                      "<form action=\"search.php\"><input name=\"q\"><input type=\"submit\">"
                      "</form><table class=\"posts\">";
    for (int post = 0; page.size() < PageBytes; ++post) {
        const QByteArray number = QByteArray::number(post);
        page += "<tr><td class=\"author\"><b>member" + number +
                "</b><br>Posts: 1234<br><img src=\"avatar.gif\" alt=\"\"></td>"
                "<td class=\"post\"><div class=\"quote\">Quote: earlier post " +
                number +
                " said something about the topic</div>I think you should check the forum "
                "posting about this board, and <a href=\"http://a.example/t/" +
                number +
                "\">this link</a> as well. Thanks everyone for the answers so far, "
                "really.<br><br>Regards<br>member" +
                number + "</td><td><input type=\"checkbox\" name=\"multiquote\" value=\"" + number +
                "\"><a href=\"report.php?p=" + number + "\">Report</a></td></tr>\n";
    }
    page += "</table><form action=\"newreply.php\" method=\"post\" name=\"vbform\">"
            "<input type=\"hidden\" name=\"t\" value=\"1\"><input name=\"title\">"
            "<select name=\"icon\"><option>none</option></select>" +
            messageField + "<input type=\"submit\" value=\"Post\"></form></body></html>";
    return page;
}

const QByteArray PlainTextArea =
    "<textarea id=\"message\" name=\"message\" rows=\"10\" cols=\"60\"></textarea>";
const QByteArray CkEditor4TextArea =
    PlainTextArea + "<script src=\"/nm/ckeditor4/ckeditor.js\"></script><script>"
                    "CKEDITOR.replace('message', {versionCheck: false});"
                    "CKEDITOR.instances.message.on('instanceReady', () => window.ready = true);"
                    "</script>";

// The editor's files, served below /nm/.
bool serveCkEditor4(LocalHttpServer &server)
{
    const QString modules = QStringLiteral(KELVADIN_TEST_EDITORS "/node_modules");
    QDirIterator files(modules + QStringLiteral("/ckeditor4"), QDir::Files,
                       QDirIterator::Subdirectories);
    if (!files.hasNext())
        return false;
    const QMimeDatabase types;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray type =
            types.mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension).name().toUtf8();
        server.setResponse("/nm/" + QDir(modules).relativeFilePath(file.fileName()).toUtf8(),
                           {200, {{"Content-Type", type}}, file.readAll()});
    }
    return true;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

template <typename Start> QVariant waitForAnswer(Start start)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    start([answer](const QVariant &value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, Timeout))
        return QVariant();
    return **answer;
}

// Milliseconds of each of the runs of the work.
QList<double> timeRuns(const std::function<void()> &work)
{
    QList<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    return times;
}

const QString NaivePasteScript = QStringLiteral(R"(
(function (text) {
    const element = document.getElementById('rich');
    const selection = document.getSelection();
    const range = selection.getRangeAt(0);
    const fragment = document.createDocumentFragment();
    text.split(/\r\n|\r|\n/).forEach((line, index) => {
        if (index > 0)
            fragment.appendChild(document.createElement('br'));
        fragment.appendChild(document.createTextNode(line));
    });
    range.deleteContents();
    range.insertNode(fragment);
    return true;
}))");

} // namespace

int main(int argc, char *argv[])
{
    const TempAppFolder folder;
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    LocalHttpServer server;
    if (!folder.isValid() || !server.listen())
        return 1;
    std::unique_ptr<QWebEngineProfile> profile(CreateBrowserProfile(folder.folder(), nullptr));
    auto host = std::make_unique<QWidget>();
    host->resize(1000, 700);
    auto *browser = new BrowserComponent(profile.get(), host.get());
    browser->widget()->setGeometry(0, 0, 1000, 700);
    auto *pane = new MainBrowserPane(browser, {}, host.get());
    RecordingPrompts prompts;
    const QString message = QStringLiteral("A reply of a few lines.\r\nSecond line.\r\n\r\n");
    auto *autoInsert = new AutoInsert(
        browser, pane, folder.folder(), &prompts,
        [&message] {
            return OutgoingMessageText{message, message};
        },
        host.get());
    host->show();
    auto *view = qobject_cast<QWebEngineView *>(browser->widget());
    const auto evaluate = [&](const QString &script) {
        return waitForAnswer([&](auto done) { view->page()->runJavaScript(script, done); });
    };
    QSignalSpy complete(browser, &BrowserComponent::DownloadComplete);
    // Loads the thread page and waits until its scripts say it is ready.
    const auto loadThread = [&](const QByteArray &page, const QString &ready) {
        server.setResponse("/thread", LocalHttpServer::html(page));
        complete.clear();
        browser->Navigate(server.url(QStringLiteral("/thread")).toString());
        return complete.wait(Timeout) &&
               QTest::qWaitFor([&] { return evaluate(ready).toBool(); }, Timeout);
    };
    int inserted = 0;
    const auto timeInserts = [&] {
        return timeRuns([&] {
            QSignalSpy finished(autoInsert, &AutoInsert::finished);
            autoInsert->run();
            if (finished.wait(Timeout) && finished.first().first().toBool())
                ++inserted;
        });
    };

    const QByteArray page = threadPage(PlainTextArea);
    if (!loadThread(page, QStringLiteral("true")))
        return 1;
    QString outerHtml;
    const QList<double> reads = timeRuns([&] {
        bool done = false;
        browser->readBodyMarkup(host.get(), BrowserComponent::BodyParts::Outer,
                                [&](const BrowserComponent::BodyMarkup &markup) {
                                    outerHtml = markup.outerHtml;
                                    done = true;
                                });
        if (!QTest::qWaitFor([&] { return done; }, Timeout))
            outerHtml.clear();
    });
    const QList<double> scans = timeRuns([&] {
        const QString prepared = PreparePostingMarkup(outerHtml) + CrLf;
        WriteWholeFile(folder.filePath(QStringLiteral("htmltemp.txt")), prepared);
        FindMessageFields(SplitLines(prepared));
    });
    const QList<double> inserts = timeInserts();
    const bool valueSet =
        evaluate(QStringLiteral("document.getElementById('message').value")).toString() ==
        QStringLiteral("A reply of a few lines.\nSecond line.\n\n");

    if (!serveCkEditor4(server)) {
        std::fprintf(stderr, "CKEditor 4 is missing from %s; scripts/test installs it.\n",
                     KELVADIN_TEST_EDITORS);
        return 1;
    }
    if (!loadThread(threadPage(CkEditor4TextArea), QStringLiteral("window.ready === true")))
        return 1;
    const QList<double> richInserts = timeInserts();
    const bool richValueSet =
        evaluate(QStringLiteral("CKEDITOR.instances.message.getData()"))
            .toString()
            .contains(QStringLiteral("A reply of a few lines.<br />\nSecond line."));

    std::printf("Auto-insert on a %.1f MB thread page (body markup %.1f M characters), "
                "posting form last; median of %d runs:\n",
                page.size() / 1048576.0, outerHtml.size() / 1048576.0, Runs);
    std::printf("  reading the body markup (baseline)      %8.1f ms\n", median(reads));
    std::printf("  preparing, writing and scanning it      %8.1f ms\n", median(scans));
    std::printf("  click to value set, plain text area     %8.1f ms  (%.2f x the read; goal "
                "under 300 ms)\n",
                median(inserts), median(inserts) / median(reads));
    std::printf("  click to message in CKEditor 4          %8.1f ms  (%.2f x the read)\n",
                median(richInserts), median(richInserts) / median(reads));
    std::printf("  inserted %d of %d, read back from the text area %s and from the editor %s, "
                "%lld error boxes\n",
                inserted, 2 * Runs, valueSet ? "right" : "WRONG", richValueSet ? "right" : "WRONG",
                static_cast<long long>(prompts.calls().size()));

    // Paste of a long text into editable text at the caret.
    QStringList lines;
    for (int line = 0; line < PasteLines; ++line)
        lines << QStringLiteral("Line %1 of a very long pasted message").arg(line);
    const QString text = lines.join(CrLf);
    server.setResponse("/editor", LocalHttpServer::html("<div id=\"rich\" contenteditable=\"true\">"
                                                        "</div>"));
    const auto openEditor = [&] {
        complete.clear();
        browser->Navigate(server.url(QStringLiteral("/editor")).toString());
        complete.wait(Timeout);
        waitForAnswer([&](auto done) {
            view->page()->runJavaScript(
                QStringLiteral("document.getElementById('rich').focus(); true"), done);
        });
    };
    const auto countLines = [&] {
        return waitForAnswer([&](auto done) {
                   view->page()->runJavaScript(
                       QStringLiteral("document.getElementById('rich').childNodes.length"), done);
               })
            .toInt();
    };
    openEditor();
    QElapsedTimer timer;
    timer.start();
    const bool pasted = waitForAnswer([&](auto done) {
                            browser->pasteIntoFocusedField(host.get(), text,
                                                           BrowserComponent::TextKind::Plain, done);
                        }).toBool();
    const double pasteMs = timer.nsecsElapsed() / 1e6;
    const int pastedNodes = countLines();

    openEditor();
    timer.restart();
    const QString json =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    waitForAnswer([&](auto done) {
        view->page()->runJavaScript(
            NaivePasteScript + QStringLiteral("(...") + json + QLatin1Char(')'), done);
    });
    const double naiveMs = timer.nsecsElapsed() / 1e6;

    std::printf("Paste of %d lines (%.1f K characters) into editable text:\n", PasteLines,
                text.size() / 1024.0);
    std::printf("  through the selection's own range (baseline) %8.1f ms\n", naiveMs);
    std::printf("  pasteIntoFocusedField                        %8.1f ms  (%s, %d nodes; "
                "%.0f x faster)\n",
                pasteMs, pasted ? "pasted" : "REFUSED", pastedNodes, naiveMs / pasteMs);
    return inserted == 2 * Runs && valueSet && richValueSet && pasted ? 0 : 1;
}
