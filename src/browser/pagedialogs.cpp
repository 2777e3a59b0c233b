#include "pagedialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace {

// A dialog that comes within this time of the previous one's end continues a row.
constexpr qint64 RowGapMs = 3000;
// From this dialog in a row on, the user may stop the page's dialogs.
constexpr int StopOfferedFrom = 3;

} // namespace

const QString PageDialogs::StopOfferText = QStringLiteral("Don't let this page show more dialogs");

PageDialogs::PageDialogs(QWidget *pane) : m_pane(pane) {}

PageDialogs::~PageDialogs()
{
    endAll();
}

void PageDialogs::alert(const QUrl &origin, const QString &message)
{
    ask(Kind::Alert, origin, message, QString());
}

bool PageDialogs::confirm(const QUrl &origin, const QString &message)
{
    return ask(Kind::Confirm, origin, message, QString()).accepted;
}

bool PageDialogs::prompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                         QString *result)
{
    const Answer answer = ask(Kind::Prompt, origin, message, defaultValue);
    if (answer.accepted)
        *result = answer.text;
    return answer.accepted;
}

void PageDialogs::handleNavigation()
{
    m_stoppedByUser = false;
    m_dialogsInRow = 0;
}

void PageDialogs::endAll()
{
    m_ended = true;
    if (m_open)
        m_open->reject();
    if (m_waiting)
        m_waiting->quit();
}

void PageDialogs::afterDialogs(const std::function<void()> &function)
{
    if (m_waiting)
        m_afterDialogs.append(function);
    else
        function();
}

PageDialogs::Answer PageDialogs::ask(Kind kind, const QUrl &origin, const QString &message,
                                     const QString &defaultValue)
{
    // One dialog at a time: a page cannot open a second while the first waits, but a dialog of
    // another frame could try.
    if (m_ended || m_stoppedByUser || m_open || !m_pane)
        return {};
    const bool inRow = m_sinceLastDialog.isValid() && m_sinceLastDialog.elapsed() < RowGapMs;
    m_dialogsInRow = inRow ? m_dialogsInRow + 1 : 1;

    auto *dialog = new QDialog(m_pane->window());
    dialog->setObjectName(QStringLiteral("pageDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString host = origin.host();
    dialog->setWindowTitle(host.isEmpty() ? QStringLiteral("This page says")
                                          : QStringLiteral("%1 says").arg(host));
    auto *layout = new QVBoxLayout(dialog);
    auto *text = new QLabel(message, dialog);
    // The page's text is shown as it is, never as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    QLineEdit *input = nullptr;
    if (kind == Kind::Prompt) {
        input = new QLineEdit(defaultValue, dialog);
        input->setObjectName(QStringLiteral("pageDialogInput"));
        input->setAccessibleName(message);
        layout->addWidget(input);
    }
    QCheckBox *stop = nullptr;
    if (m_dialogsInRow >= StopOfferedFrom) {
        stop = new QCheckBox(StopOfferText, dialog);
        stop->setObjectName(QStringLiteral("pageDialogStop"));
        layout->addWidget(stop);
    }
    auto *buttons =
        new QDialogButtonBox(kind == Kind::Alert ? QDialogButtonBox::Ok
                                                 : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                             dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    Answer answer;
    QEventLoop waiting;
    QObject::connect(dialog, &QDialog::finished, &waiting, [&](int result) {
        answer.accepted = result == QDialog::Accepted;
        if (input)
            answer.text = input->text();
        if (stop && stop->isChecked())
            m_stoppedByUser = true;
        waiting.quit();
    });
    m_open = dialog;
    m_waiting = &waiting;
    QPointer<QWidget> pane = m_pane;
    pane->setEnabled(false);
    dialog->show();
    waiting.exec();
    m_waiting = nullptr;
    if (pane)
        pane->setEnabled(true);
    // Cancelled by endAll(), or quit by the program's end while it was up.
    if (m_open)
        m_open->close();
    m_sinceLastDialog.start();
    for (const std::function<void()> &function : std::exchange(m_afterDialogs, {}))
        function();
    return m_ended ? Answer() : answer;
}
