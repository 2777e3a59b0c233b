#include "messageboxprompts.h"

#include "widgets/longtextbox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

Prompts::Answer MessageBoxPrompts::show(const QString &text, const QString &title, Icon icon,
                                        Buttons buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Ok;
    }
}

void MessageBoxPrompts::showText(const QString &text, const QString &title, Icon icon)
{
    if (!needsScrollableBox(text)) {
        show(text, title, icon, Buttons::Ok);
        return;
    }
    LongTextBox box(text, title, m_parent);
    box.exec();
}

bool MessageBoxPrompts::needsScrollableBox(const QString &text) const
{
    const QScreen *screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen();
    const QFontMetrics metrics = m_parent ? m_parent->fontMetrics() : QFontMetrics(QFont());
    return !FitsMessageBox(text, metrics, screen->availableGeometry());
}
