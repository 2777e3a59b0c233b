#include "messageeditor.h"

#include "spelling/spellhighlighter.h"
#include "spelling/spellingmenus.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocument>

#include <memory>

MessageEditor::MessageEditor(QWidget *parent) : QPlainTextEdit(parent) {}

QString MessageEditor::text() const
{
    // The raw text keeps non-breaking spaces that toPlainText() would flatten.
    QString raw = document()->toRawText();
    // Shift+Enter makes a line separator inside a paragraph; both are line breaks here.
    raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return raw.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
}

void MessageEditor::setText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(lines);
}

void MessageEditor::setSpellChecker(SpellChecker *checker)
{
    m_checker = checker;
    m_highlighter = new SpellHighlighter(*checker, document());
}

void MessageEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu is about the word at the caret.
    const QPoint position =
        event->reason() == QContextMenuEvent::Keyboard ? cursorRect().center() : event->pos();
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(position));
    if (m_checker)
        AddSpellingEntries(menu.get(), this, position, *m_checker);
    menu->exec(event->globalPos());
}
