#include "fetchrequest.h"

#include <QAbstractSocket>
#include <QNetworkCookieJar>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

const QString HttpPrefix = QStringLiteral("http://");
const QString HttpsPrefix = QStringLiteral("https://");

bool travelsAsIs(char16_t c)
{
    return c > 0x20 && c < 0x7F;
}

FetchTarget failure(QAbstractSocket::SocketError number, const QString &description)
{
    FetchTarget target;
    target.errorNumber = number;
    target.error = description;
    return target;
}

// A port is written as 1 to 5 digits naming a number from 1 to 65535.
bool parsePort(const QString &text, quint16 *port)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return false;
    const int value = text.toInt();
    if (value < 1 || value > 65535)
        return false;
    *port = static_cast<quint16>(value);
    return true;
}

// A header value must not end its line early: CR, LF and NUL would split the request.
bool fitsInHeaderLine(QByteArrayView text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}

// "name=value" pairs joined by "; "; a cookie without a name is sent as its value alone.
QByteArray cookieHeaderValue(const QList<QNetworkCookie> &cookies)
{
    QByteArray value;
    for (const QNetworkCookie &cookie : cookies) {
        if (!fitsInHeaderLine(cookie.name()) || !fitsInHeaderLine(cookie.value()))
            continue;
        if (!value.isEmpty())
            value += "; ";
        if (!cookie.name().isEmpty())
            value += cookie.name() + '=';
        value += cookie.value();
    }
    return value;
}

} // namespace

QString EncodedAddress(const QString &address)
{
    if (std::all_of(address.cbegin(), address.cend(),
                    [](QChar c) { return travelsAsIs(c.unicode()); }))
        return address;
    QString encoded;
    encoded.reserve(address.size() * 3);
    for (const char byte : address.toUtf8()) {
        const auto value = static_cast<unsigned char>(byte);
        if (travelsAsIs(value))
            encoded += QLatin1Char(byte);
        else
            encoded += QStringLiteral("%%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

FetchTarget ParseFetchAddress(const QString &address)
{
    FetchTarget target;
    QString rest = address;

    // A scheme is letters before a colon that no port number follows ("about:blank"), so
    // "forum.example:8080/t/1" is a host with a port.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?![0-9])"));
    if (rest.startsWith(HttpPrefix, Qt::CaseInsensitive)) {
        rest = rest.mid(HttpPrefix.size());
    } else if (rest.startsWith(HttpsPrefix, Qt::CaseInsensitive)) {
        target.secure = true;
        rest = rest.mid(HttpsPrefix.size());
    } else if (scheme.match(rest).hasMatch()) {
        return failure(QAbstractSocket::UnsupportedSocketOperationError,
                       QStringLiteral("Only http and https addresses can be fetched."));
    }

    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const qsizetype end = rest.indexOf(authorityEnd);
    const QString authority = end < 0 ? rest : rest.left(end);
    QString path = end < 0 ? QString() : rest.mid(end);
    if (const qsizetype fragment = path.indexOf(QLatin1Char('#')); fragment >= 0)
        path.truncate(fragment);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));

    QString hostText = authority;
    QString portText;
    bool hasPort = false;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        const QString after = close < 0 ? QString() : authority.mid(close + 1);
        if (close < 0 || !(after.isEmpty() || after.startsWith(QLatin1Char(':'))))
            return failure(QAbstractSocket::HostNotFoundError,
                           QStringLiteral("The host name in the address is not valid."));
        hostText = authority.mid(1, close - 1);
        hasPort = !after.isEmpty();
        portText = after.mid(1);
    } else if (const qsizetype colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        hostText = authority.left(colon);
        hasPort = true;
        portText = authority.mid(colon + 1);
    }
    if (hostText.isEmpty())
        return failure(QAbstractSocket::HostNotFoundError,
                       QStringLiteral("The address has no host name."));
    if (hasPort && !parsePort(portText, &target.port))
        return failure(QAbstractSocket::UnsupportedSocketOperationError,
                       QStringLiteral("The port in the address is not a number from 1 to 65535."));

    // A host name beyond ASCII travels in its ASCII-compatible form; others stay as written.
    const bool ascii = std::all_of(hostText.cbegin(), hostText.cend(),
                                   [](QChar c) { return travelsAsIs(c.unicode()); });
    const QByteArray aceHost = ascii ? hostText.toLatin1() : QUrl::toAce(hostText);
    if (aceHost.isEmpty())
        return failure(QAbstractSocket::HostNotFoundError,
                       QStringLiteral("The host name in the address is not valid."));
    target.host = QString::fromLatin1(aceHost);
    target.hostHeader = authority.startsWith(QLatin1Char('[')) ? '[' + aceHost + ']' : aceHost;
    if (hasPort)
        target.hostHeader += ':' + portText.toLatin1();
    target.path = EncodedAddress(path).toLatin1();
    return target;
}

QByteArray BuildFetchRequest(const FetchTarget &target)
{
    return "GET " + target.path + " HTTP/1.1\r\n" + "Host: " + target.hostHeader + "\r\n" +
           "Connection: close\r\n" + "Accept: */*\r\n" + "\r\n";
}

QByteArray BuildFetchRequest(const FetchTarget &target, const QList<QNetworkCookie> &cookies,
                             const QByteArray &userAgent)
{
    const QByteArray cookieValue = cookieHeaderValue(cookies);
    QByteArray request = BuildFetchRequest(target);
    if (cookieValue.isEmpty())
        return request;
    QByteArray lines;
    if (!userAgent.isEmpty() && fitsInHeaderLine(userAgent))
        lines += "User-Agent: " + userAgent + "\r\n";
    lines += "Cookie: " + cookieValue + "\r\n";
    // Before the blank line that ends the request.
    return request.insert(request.size() - 2, lines);
}

QList<QNetworkCookie> CookiesForFetch(const QNetworkCookieJar &jar, const FetchTarget &target)
{
    const QByteArray scheme = target.secure ? "https://" : "http://";
    return jar.cookiesForUrl(QUrl::fromEncoded(scheme + target.hostHeader + target.path));
}
