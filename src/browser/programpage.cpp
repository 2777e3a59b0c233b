#include "programpage.h"

#include "pagepermissions.h"

ProgramPage::ProgramPage(QWebEngineProfile *profile, QWidget *view, QObject *parent)
    : QWebEnginePage(profile, parent), m_dialogs(view)
{
    DenyPermissionRequests(this);
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_dialogs.handleNavigation(); });
}

void ProgramPage::endDialogs(const std::function<void()> &afterwards)
{
    m_dialogs.endAll();
    if (afterwards)
        m_dialogs.afterDialogs(afterwards);
}

void ProgramPage::javaScriptAlert(const QUrl &securityOrigin, const QString &message)
{
    m_dialogs.alert(securityOrigin, message);
}

bool ProgramPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &message)
{
    return m_dialogs.confirm(securityOrigin, message);
}

bool ProgramPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &message,
                                   const QString &defaultValue, QString *result)
{
    return m_dialogs.prompt(securityOrigin, message, defaultValue, result);
}
