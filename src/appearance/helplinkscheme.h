#pragma once

#include <QWebEngineUrlSchemeHandler>

// The program's own link scheme: the welcome page's link "kelvadin:help" opens the help
// window instead of loading anything, and the page stays as it is.
class HelpLinkScheme final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static const QByteArray Scheme;
    static const QUrl HelpLink;

    // Must run before the web engine starts, which it does with the first browser profile. The
    // program registers it as its module is loaded, after the application object is made and
    // before the main window makes the profile.
    static void registerScheme();

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override;

Q_SIGNALS:
    void helpRequested();
};
