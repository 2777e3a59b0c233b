#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

// Shows notifications through the desktop's notification service (org.freedesktop.Notifications
// on the session bus). A new notification takes the place of the one shown before while that
// one is still up; its default action, a click on it, is reported by activated(). Without a
// session bus or a service, nothing is shown and one line says so, once.
class DesktopNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopNotifier)

public:
    // Who the notifications come from: the program's name, its icon's name in the icon theme
    // and the id of its desktop entry.
    struct Sender
    {
        QString appName;
        QString iconName;
        QString desktopId;
    };

    static inline const QString Service = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString Interface = QStringLiteral("org.freedesktop.Notifications");

    explicit DesktopNotifier(const Sender &sender,
                             const QDBusConnection &bus = QDBusConnection::sessionBus(),
                             QObject *parent = nullptr);

    // The summary is plain text; so is the body, which is escaped for a service that reads
    // markup in it.
    void notify(const QString &summary, const QString &body);
    // The service's id of the notification on the screen; 0 while none is.
    uint shownNotification() const { return m_shownId; }

Q_SIGNALS:
    void activated();

private Q_SLOTS:
    void handleActionInvoked(uint id, const QString &actionKey);
    void handleNotificationClosed(uint id, uint reason);

private:
    struct Notification
    {
        QString summary;
        QString body;
    };

    void askCapabilities();
    void handleCapabilities(QDBusPendingCallWatcher *call);
    void send();
    void handleSent(QDBusPendingCallWatcher *call);
    void reportUnavailable(const QString &why);

    Sender m_sender;
    QDBusConnection m_bus;
    // Known once the service has answered: whether it reads markup in the body.
    std::optional<bool> m_bodyMarkup;
    // The notification to show once the call in progress has answered.
    std::optional<Notification> m_waiting;
    bool m_callInProgress = false;
    // The id of the notification on the screen; 0 when none is.
    uint m_shownId = 0;
    bool m_toldUnavailable = false;
};
