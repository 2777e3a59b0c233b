#include "browsercookiemirror.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

// The engine keeps its cookies in this database in the profile's folder. Its times count
// microseconds from 1601; 0 marks a session cookie.
const QString CookieDatabase = QStringLiteral("Cookies");

QDateTime engineTime(qint64 microseconds)
{
    static const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch.addMSecs(microseconds / 1000);
}

// The cookies the engine kept on disk from earlier sessions. The engine reports a cookie
// only when it changes, never those it loads, so without these a log-in from yesterday
// would be missing. A cookie the engine stored encrypted, or only for pages embedded in
// another site, is left out; nothing is read when the database cannot be opened.
QList<QNetworkCookie> storedCookies(const QString &databasePath)
{
    QList<QNetworkCookie> cookies;
    if (!QFileInfo::exists(databasePath))
        return cookies;
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(databasePath);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (database.open()) {
            QSqlQuery query(database);
            query.setForwardOnly(true);
            if (query.exec(QStringLiteral(
                    "SELECT host_key, name, value, path, expires_utc, is_secure, is_httponly "
                    "FROM cookies WHERE top_frame_site_key = '' AND length(encrypted_value) = "
                    "0"))) {
                while (query.next()) {
                    QNetworkCookie cookie(query.value(1).toString().toUtf8(),
                                          query.value(2).toString().toUtf8());
                    cookie.setDomain(query.value(0).toString());
                    cookie.setPath(query.value(3).toString());
                    if (const qint64 expires = query.value(4).toLongLong(); expires != 0)
                        cookie.setExpirationDate(engineTime(expires));
                    cookie.setSecure(query.value(5).toBool());
                    cookie.setHttpOnly(query.value(6).toBool());
                    cookies.append(cookie);
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return cookies;
}

} // namespace

BrowserCookieMirror::BrowserCookieMirror(QWebEngineProfile *profile, QObject *parent)
    : QNetworkCookieJar(parent), m_profile(profile)
{
    if (!profile->isOffTheRecord()) {
        const QString database = QDir(profile->persistentStoragePath()).filePath(CookieDatabase);
        for (const QNetworkCookie &cookie : storedCookies(database))
            insertCookie(cookie);
    }
    QWebEngineCookieStore *store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this,
            &BrowserCookieMirror::handleCookieAdded);
    connect(store, &QWebEngineCookieStore::cookieRemoved, this,
            &BrowserCookieMirror::handleCookieRemoved);
    // An engine that reports the cookies it loads does so now; this one reports none, hence
    // the database read above.
    store->loadAllCookies();
}

QByteArray BrowserCookieMirror::userAgent() const
{
    return m_profile ? m_profile->httpUserAgent().toLatin1() : QByteArray();
}

// The engine writes a host-only cookie's domain without a leading dot and a domain cookie's
// with one, which is what the jar's matching expects; the cookie is kept as given, without the
// checks a jar makes of a cookie a server sets. A changed cookie replaces the one with its
// name, domain and path.
void BrowserCookieMirror::handleCookieAdded(const QNetworkCookie &cookie)
{
    insertCookie(cookie);
}

void BrowserCookieMirror::handleCookieRemoved(const QNetworkCookie &cookie)
{
    deleteCookie(cookie);
}
