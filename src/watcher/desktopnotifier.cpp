#include "desktopnotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {
const QString DefaultAction = QStringLiteral("default");
// The service decides how long a notification stays.
constexpr int ServerDefaultTimeout = -1;
} // namespace

DesktopNotifier::DesktopNotifier(const Sender &sender, const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_sender(sender), m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // From whichever connection owns the service now: it may start, stop or be replaced while
    // the program runs, and a signal about another id is passed over anyway. QtDBus connects
    // bus signals by their signatures only.
    m_bus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(handleActionInvoked(uint, QString)));
    m_bus.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this,
                  SLOT(handleNotificationClosed(uint, uint)));
}

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    if (!m_bus.isConnected()) {
        reportUnavailable(QStringLiteral("there is no session bus"));
        return;
    }
    m_waiting = Notification{summary, body};
    if (m_callInProgress)
        return;
    if (m_bodyMarkup)
        send();
    else
        askCapabilities();
}

void DesktopNotifier::askCapabilities()
{
    m_callInProgress = true;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            &DesktopNotifier::handleCapabilities);
}

void DesktopNotifier::handleCapabilities(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    m_callInProgress = false;
    const QDBusPendingReply<QStringList> reply = *call;
    if (reply.isError()) {
        m_waiting.reset();
        reportUnavailable(reply.error().message());
        return;
    }
    m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    send();
}

void DesktopNotifier::send()
{
    if (!m_waiting)
        return;
    const Notification notification = *std::exchange(m_waiting, std::nullopt);
    const QString body = *m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    call << m_sender.appName << m_shownId << m_sender.iconName << notification.summary << body
         << QStringList{DefaultAction, QStringLiteral("Show New Replies")}
         << QVariantMap{{QStringLiteral("desktop-entry"), m_sender.desktopId}}
         << ServerDefaultTimeout;
    m_callInProgress = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DesktopNotifier::handleSent);
}

void DesktopNotifier::handleSent(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    m_callInProgress = false;
    const QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
        // The service may have gone; it is asked afresh next time.
        m_bodyMarkup.reset();
        m_shownId = 0;
        reportUnavailable(reply.error().message());
        return;
    }
    m_shownId = reply.value();
    send();
}

void DesktopNotifier::handleActionInvoked(uint id, const QString &actionKey)
{
    if (id != 0 && id == m_shownId && actionKey == DefaultAction)
        Q_EMIT activated();
}

void DesktopNotifier::handleNotificationClosed(uint id, uint)
{
    if (id == m_shownId)
        m_shownId = 0;
}

void DesktopNotifier::reportUnavailable(const QString &why)
{
    if (std::exchange(m_toldUnavailable, true))
        return;
    qInfo("Desktop notifications are not shown: %s", qPrintable(why));
}
