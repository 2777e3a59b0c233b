#include "messageeditor.h"

#include <QTextDocument>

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
