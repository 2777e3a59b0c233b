#pragma once

#include "browser/pagedialogs.h"

#include <QWebEnginePage>

#include <functional>

// A page of one of the program's browsers: it is granted no permission it asks for, and its
// script dialogs are the program's own, which never keep the user from closing a window.
class ProgramPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // view shows the page: it is disabled while a dialog of the page is up.
    ProgramPage(QWebEngineProfile *profile, QWidget *view, QObject *parent);

    // The window showing the page is closing: an open dialog is cancelled and later ones are
    // answered at once. afterwards runs once no dialog of the page waits any more, so that a
    // window deleted there is never deleted under a dialog's wait.
    void endDialogs(const std::function<void()> &afterwards = {});

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                          const QString &defaultValue, QString *result) override;

private:
    PageDialogs m_dialogs;
};
