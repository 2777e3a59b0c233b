#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QString>

class QNetworkCookieJar;

// Where a page fetch connects and what it asks for, taken from a page address.
struct FetchTarget
{
    bool secure = false; // https: TLS with the system's certificate checks
    QString host;        // for the connection: without the brackets of an IPv6 literal
    quint16 port = 0;    // 0 when the address names none: the scheme's default port
    QByteArray hostHeader;
    QByteArray path; // the request target, percent-encoded, always beginning with "/"

    // Set when the address cannot be fetched: a socket error number and its description.
    int errorNumber = 0;
    QString error;

    bool ok() const { return error.isNull(); }
};

// Parses an address as "[scheme://]host[:port][/path][?query][#fragment]". The scheme is http
// or https in any letter case; an address without one is taken as http. A port written in the
// address is kept in the Host header. The fragment stays in the browser: it is never sent.
FetchTarget ParseFetchAddress(const QString &address);

// The GET request for the target, asking the server to close the connection when done.
QByteArray BuildFetchRequest(const FetchTarget &target);
// The same request carrying the cookies in one Cookie header, as a browser sends them, and with
// them the browser's User-Agent, which some forums tie a log-in to. Without cookies it is the
// plain request above.
QByteArray BuildFetchRequest(const FetchTarget &target, const QList<QNetworkCookie> &cookies,
                             const QByteArray &userAgent);

// The cookies from the jar that a browser sends with a request for the target: those of its
// host and path, Secure ones only over https, none that has expired.
QList<QNetworkCookie> CookiesForFetch(const QNetworkCookieJar &jar, const FetchTarget &target);

// The address with every character that cannot travel in a request (controls, spaces and
// everything beyond ASCII) percent-encoded as UTF-8, and everything else left as it is. An
// address the browser reports is already in this form; one stored decoded by an older build
// comes out the same, so the two compare equal.
QString EncodedAddress(const QString &address);
