#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QEventLoop;
class QUrl;
class QWidget;

// The dialogs a page's script opens with alert(), confirm() and prompt(). Each shows as the
// page's own window, titled with the page's host, while the pane that shows the page is
// disabled; the rest of the program stays usable, so the user can always close or exit.
//
// The engine wants the answer before the script goes on, so each dialog waits in a local
// event loop: the one place where the program runs one. A page that opens dialog after dialog
// is offered, from its third in a row on, to stop; then its further dialogs are answered at
// once (alert: nothing, confirm: false, prompt: null) until it navigates away.
class PageDialogs final
{
public:
    static const QString StopOfferText;

    // pane is disabled while a dialog is up and is the dialog's parent.
    explicit PageDialogs(QWidget *pane);
    ~PageDialogs();
    PageDialogs(const PageDialogs &) = delete;
    PageDialogs &operator=(const PageDialogs &) = delete;

    void alert(const QUrl &origin, const QString &message);
    bool confirm(const QUrl &origin, const QString &message);
    // False when the user cancelled: the script then gets null.
    bool prompt(const QUrl &origin, const QString &message, const QString &defaultValue,
                QString *result);

    // A new document: its dialogs are shown again.
    void handleNavigation();
    // The program is closing the page: the open dialog is cancelled and every further one is
    // answered at once, for good.
    void endAll();
    // Runs the function at once when no dialog waits, otherwise as soon as the open one's
    // wait has ended.
    void afterDialogs(const std::function<void()> &function);

private:
    enum class Kind { Alert, Confirm, Prompt };
    struct Answer
    {
        bool accepted = false;
        QString text;
    };

    Answer ask(Kind kind, const QUrl &origin, const QString &message, const QString &defaultValue);

    QPointer<QWidget> m_pane;
    QPointer<QDialog> m_open;
    QPointer<QEventLoop> m_waiting;
    QList<std::function<void()>> m_afterDialogs;
    // Dialogs that follow each other closely count as a row.
    QElapsedTimer m_sinceLastDialog;
    int m_dialogsInRow = 0;
    bool m_stoppedByUser = false;
    bool m_ended = false;
};
