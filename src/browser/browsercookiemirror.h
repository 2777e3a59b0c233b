#pragma once

#include <QByteArray>
#include <QNetworkCookieJar>
#include <QPointer>

class QNetworkCookie;
class QWebEngineProfile;

// The browser profile's cookies in a jar that can be asked for the cookies of one address,
// which the engine's cookie store cannot. It starts with every cookie the profile holds and
// follows the store as pages set, change and delete cookies, so a fetch outside the browser
// is logged in exactly when the browser is.
class BrowserCookieMirror final : public QNetworkCookieJar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserCookieMirror)

public:
    explicit BrowserCookieMirror(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The User-Agent the profile's pages are requested with; empty once the profile is gone.
    QByteArray userAgent() const;

private:
    void handleCookieAdded(const QNetworkCookie &cookie);
    void handleCookieRemoved(const QNetworkCookie &cookie);

    QPointer<QWebEngineProfile> m_profile;
};
