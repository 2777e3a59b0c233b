#pragma once

#include <QDialog>

class QFontMetrics;
class QPlainTextEdit;
class QRect;

// Whether a message box can show the whole text on a screen with the given free area; a
// message box grows with its text and would run off the screen.
bool FitsMessageBox(const QString &text, const QFontMetrics &metrics, const QRect &available);

// A box for a text too long for a message box: the text in a read-only view that scrolls, and
// an OK button. The box never grows past the screen.
class LongTextBox final : public QDialog
{
    Q_OBJECT

public:
    LongTextBox(const QString &text, const QString &title, QWidget *parent = nullptr);

private:
    QPlainTextEdit *m_view;
};
