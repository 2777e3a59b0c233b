#include "spellhighlighter.h"

#include "spelling/spellchecker.h"
#include "spelling/spellingwords.h"

#include <QElapsedTimer>
#include <QTextDocument>

#include <limits>

namespace {
// How long one slice checks before the event loop runs again.
constexpr qint64 SliceMilliseconds = 4;

// A line that waits for a slice to check it. Kept as the line's user data rather than its state,
// which Qt compares to decide whether the next line needs formatting too.
class WaitingLine final : public QTextBlockUserData
{
};

bool isWaiting(const QTextBlock &block)
{
    return dynamic_cast<WaitingLine *>(block.userData()) != nullptr;
}
} // namespace

SpellHighlighter::SpellHighlighter(SpellChecker &checker, QTextDocument *document)
    : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), m_checker(checker)
{
    m_misspelled.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    m_misspelled.setUnderlineColor(Qt::red);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &SpellHighlighter::checkSlice);
    // Connected before the highlighter's own handler, so an edit's size is known when Qt
    // formats its lines; contentsChanged follows once they are formatted.
    connect(document, &QTextDocument::contentsChange, this,
            &SpellHighlighter::handleContentsChange);
    connect(document, &QTextDocument::contentsChanged, this, [this] { m_deferring = true; });
    connect(&checker, &SpellChecker::judgementChanged, this,
            &SpellHighlighter::checkEverythingAgain);
    setParent(document);
    setDocument(document);
}

void SpellHighlighter::handleContentsChange(int, int, int charsAdded)
{
    m_deferring = charsAdded > LargeChange;
}

// Lines Qt asks for outside a small edit (a large one, or Qt's own pass over the whole
// document) wait for the slices.
void SpellHighlighter::highlightBlock(const QString &text)
{
    if (m_deferring && !m_checkingMarked) {
        if (!isWaiting(currentBlock()))
            setCurrentBlockUserData(new WaitingLine);
        m_nextBlock = std::min(m_nextBlock, currentBlock().blockNumber());
        if (!m_sliceTimer.isActive())
            m_sliceTimer.start();
        return;
    }
    if (isWaiting(currentBlock()))
        setCurrentBlockUserData(nullptr);
    if (!m_checker.isChecking())
        return;
    for (const WordSpan &word : WordsToCheck(text)) {
        if (m_checker.isMisspelled(text.mid(word.start, word.length)))
            setFormat(static_cast<int>(word.start), static_cast<int>(word.length), m_misspelled);
    }
}

void SpellHighlighter::checkEverythingAgain()
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (!isWaiting(block))
            block.setUserData(new WaitingLine);
    }
    m_nextBlock = 0;
    m_sliceTimer.start();
}

void SpellHighlighter::checkSlice()
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTextBlock block = document()->findBlockByNumber(m_nextBlock);
    m_checkingMarked = true;
    while (block.isValid() && !elapsed.hasExpired(SliceMilliseconds)) {
        if (isWaiting(block))
            rehighlightBlock(block);
        block = block.next();
    }
    m_checkingMarked = false;
    if (block.isValid()) {
        m_nextBlock = block.blockNumber();
        return;
    }
    m_nextBlock = std::numeric_limits<int>::max();
    m_sliceTimer.stop();
}
