#pragma once

#include <QSyntaxHighlighter>
#include <QTimer>

#include <limits>

class SpellChecker;

// Underlines the words the spelling check does not know with a red wavy line. Typing checks
// only the lines it changed, as Qt asks for them. A large change at once (a whole message set
// or pasted) and a change of the check itself (another language, a word added) are checked
// line by line in short slices from the event loop, so typing never waits for them.
class SpellHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    // A change adding more characters than this is checked in slices.
    static constexpr int LargeChange = 4096;

    SpellHighlighter(SpellChecker &checker, QTextDocument *document);

    // Whether lines are still waiting to be checked.
    bool isChecking() const { return m_sliceTimer.isActive(); }

protected:
    void highlightBlock(const QString &text) override;

private:
    void handleContentsChange(int position, int charsRemoved, int charsAdded);
    // Marks every line to be checked again, from the first.
    void checkEverythingAgain();
    void checkSlice();

    SpellChecker &m_checker;
    QTextCharFormat m_misspelled;
    // Cleared only while Qt formats the lines of a small edit; lines formatted otherwise are
    // marked and left for the slices.
    bool m_deferring = true;
    // Set while a slice checks a marked line.
    bool m_checkingMarked = false;
    // The line the next slice starts from.
    int m_nextBlock = std::numeric_limits<int>::max();
    QTimer m_sliceTimer;
};
