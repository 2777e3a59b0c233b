#include "longtextbox.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Parts of the screen's free area a box may take.
constexpr double MessageBoxShare = 0.6;
constexpr double LongTextBoxShare = 0.8;
// The width in characters at which a message box wraps its text, roughly.
constexpr qsizetype MessageBoxRowLength = 80;
} // namespace

bool FitsMessageBox(const QString &text, const QFontMetrics &metrics, const QRect &available)
{
    const qsizetype maxRows =
        qMax(1, int(available.height() * MessageBoxShare) / qMax(1, metrics.lineSpacing()));
    qsizetype rows = 0;
    qsizetype lineStart = 0;
    // Stops at the first row too many, so a huge text costs no more than a short one.
    while (rows <= maxRows && lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != u'\r')
            ++lineEnd;
        rows += 1 + (lineEnd - lineStart) / MessageBoxRowLength;
        if (lineEnd + 1 < text.size() && text[lineEnd] == u'\r' && text[lineEnd + 1] == u'\n')
            ++lineEnd;
        lineStart = lineEnd + 1;
    }
    return rows <= maxRows;
}

LongTextBox::LongTextBox(const QString &text, const QString &title, QWidget *parent)
    : QDialog(parent), m_view(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("LongTextBox"));
    setWindowTitle(title);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_view->setPlainText(text);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(buttons);

    const QScreen *screen = parent ? parent->screen() : QDialog::screen();
    const QRect available = screen->availableGeometry();
    const QFontMetrics metrics = m_view->fontMetrics();
    const QSize wanted(metrics.horizontalAdvance(QLatin1Char('x')) * 90,
                       metrics.lineSpacing() * 40);
    resize(wanted.boundedTo((available.size() * LongTextBoxShare)));
    setMaximumSize(available.size());
}
