#pragma once

#include <QPlainTextEdit>

class SpellChecker;
class SpellHighlighter;

// The multi-line message box. Its text uses CR LF line breaks, as the message travels
// into files, settings and web pages; every other character is kept as typed, except that
// a pasted line separator also becomes a line break.
class MessageEditor final : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MessageEditor(QWidget *parent = nullptr);

    QString text() const;
    // CR LF, a lone CR and a lone LF each start a new line.
    void setText(const QString &text);

    // Underlines the words the checker does not know and offers its entries in the context menu.
    void setSpellChecker(SpellChecker *checker);
    SpellHighlighter *spellHighlighter() const { return m_highlighter; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    SpellChecker *m_checker = nullptr;
    SpellHighlighter *m_highlighter = nullptr;
};
