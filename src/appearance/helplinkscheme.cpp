#include "helplinkscheme.h"

#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

const QByteArray HelpLinkScheme::Scheme = QByteArrayLiteral("kelvadin");
const QUrl HelpLinkScheme::HelpLink = QUrl(QStringLiteral("kelvadin:help"));

void HelpLinkScheme::registerScheme()
{
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void HelpLinkScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    // Aborted, the navigation leaves the shown page as it is.
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
    if (job->requestUrl() == HelpLink)
        Q_EMIT helpRequested();
}
