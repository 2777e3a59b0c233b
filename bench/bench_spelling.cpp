// Typing into a 1 MB message with the spelling check on, against the same message box with it off
// in the same run: the time from a key press to the box having painted it, the worst of 200
// keystrokes (goal: on within 16 ms of off). Also how long setting the whole message takes and
// the longest the window waits for one slice of its check.
// Usage: bench_spelling [--one-paragraph] [dictionary folder, default /usr/share/hunspell]
// --one-paragraph writes the message as one line without breaks, the worst case for checking
// the changed line.

#include "common/settingsstore.h"
#include "shell/messageeditor.h"
#include "spelling/dictionaries.h"
#include "spelling/spellchecker.h"
#include "spelling/spellhighlighter.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Keystrokes = 200;

// Prose of forum messages, one misspelling in a few words, paragraphs of a few hundred
// characters, with addresses and markup as messages have them.
QString oneMegabyteMessage(bool oneParagraph)
{
    const QStringList sentences = {
        QStringLiteral(
            "I have been reading this thread for a while and wanted to add my thoughts."),
        QStringLiteral("The new version works well, but the setings page is hard to find."),
        QStringLiteral(
            "See http://forum.example/thread/1234 for the details [b]before[/b] you post."),
        QStringLiteral("Thanks to everyone who answered, especialy the moderators."),
        QStringLiteral("If you have questions, mail me at someone@example.org or reply here."),
        QStringLiteral("We should meet again next week and talk about the recieved feedback."),
    };
    QString text;
    int sentence = 0;
    while (text.size() < 1000 * 1000) {
        for (int inParagraph = 0; inParagraph < 6; ++inParagraph)
            text += sentences.at(sentence++ % sentences.size()) + u' ';
        if (!oneParagraph)
            text += QStringLiteral("\r\n\r\n");
    }
    return text;
}

struct Typing
{
    double setTextMs = 0;
    double longestSliceMs = 0;
    double checkedAfterMs = 0;
    std::vector<double> keystrokeMs;
};

// Waits for the viewport's next paint, which shows what was typed.
class PaintWatch final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

Typing typeInto(const QString &message, const QString &dictionaries, const QString &language)
{
    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    settings.setValue(QStringLiteral("Settings"), QStringLiteral("spellingLanguage"), language);
    RecordingPrompts prompts;
    SpellChecker checker(dictionaries, temp.folder(), settings, prompts, QStringLiteral("Kelvadin"),
                         QStringLiteral("en_US"));
    MessageEditor editor;
    editor.resize(800, 600);
    editor.setSpellChecker(&checker);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("The message box was not shown");

    Typing typing;
    QElapsedTimer timer;
    timer.start();
    editor.setText(message);
    typing.setTextMs = timer.nsecsElapsed() / 1e6;

    // How long the event loop is held while the message is checked slice by slice.
    QElapsedTimer sinceLastTurn;
    QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &editor, [&] {
            if (sinceLastTurn.isValid())
                typing.longestSliceMs =
                    std::max(typing.longestSliceMs, sinceLastTurn.nsecsElapsed() / 1e6);
            sinceLastTurn.restart();
        });
    timer.restart();
    QCoreApplication::processEvents();
    while (editor.spellHighlighter()->isChecking())
        QCoreApplication::processEvents();
    typing.checkedAfterMs = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(QAbstractEventDispatcher::instance(), nullptr, &editor, nullptr);
    QTest::qWait(50);

    // Type in the middle of the message, where the view shows it.
    QTextCursor middle(editor.document()->findBlock(static_cast<int>(message.size() / 2)));
    editor.setTextCursor(middle);
    editor.centerCursor();
    QTest::qWait(50);
    PaintWatch watch;
    editor.viewport()->installEventFilter(&watch);
    const QString typed = QStringLiteral("Helo wrold, this is a mesage typed in. ");
    for (int key = 0; key < Keystrokes; ++key) {
        const QChar c = typed.at(key % typed.size());
        watch.painted = false;
        timer.restart();
        QTest::keyClick(&editor, c.toLatin1());
        while (!watch.painted)
            QCoreApplication::processEvents();
        typing.keystrokeMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    return typing;
}

double worst(const std::vector<double> &times)
{
    return *std::max_element(times.begin(), times.end());
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool oneParagraph = arguments.contains(QStringLiteral("--one-paragraph"));
    const QStringList folders =
        arguments.mid(1).filter(QRegularExpression(QStringLiteral("^[^-]")));
    const QString dictionaries = folders.isEmpty() ? SystemDictionaryFolder : folders.first();
    if (!InstalledDictionaries(dictionaries).contains(QStringLiteral("en_US")))
        qFatal("No en_US dictionary in %s", qPrintable(dictionaries));
    const QString message = oneMegabyteMessage(oneParagraph);

    const Typing off = typeInto(message, dictionaries, SpellingOff);
    const Typing on = typeInto(message, dictionaries, QStringLiteral("en_US"));

    std::printf("message: %lld characters, %d keystrokes typed in its middle\n",
                static_cast<long long>(message.size()), Keystrokes);
    std::printf("keystroke to paint, checking off: worst %.2f ms, median %.2f ms\n",
                worst(off.keystrokeMs), median(off.keystrokeMs));
    std::printf("keystroke to paint, checking on:  worst %.2f ms, median %.2f ms\n",
                worst(on.keystrokeMs), median(on.keystrokeMs));
    std::printf("on - off, worst: %.2f ms (goal: under 16 ms)\n",
                worst(on.keystrokeMs) - worst(off.keystrokeMs));
    std::printf("setting the whole message: off %.1f ms, on %.1f ms\n", off.setTextMs,
                on.setTextMs);
    std::printf("checking the whole message in slices: done after %.0f ms, longest wait of the "
                "window %.2f ms\n",
                on.checkedAfterMs, on.longestSliceMs);
    return 0;
}
