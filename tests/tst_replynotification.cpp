#include "browser/browserprofile.h"
#include "shell/tabstrip.h"
#include "support/mainwindowfixture.h"
#include "support/scriptedhttpserver.h"
#include "support/webenginetestmain.h"
#include "watcher/desktopnotifier.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>

#include <memory>

// Runs on a private session bus (dbus-run-session): the notification service is the test's own,
// on a connection of its own, or missing.
namespace {

constexpr int Timeout = 20000;

const DesktopNotifier::Sender TestSender{QStringLiteral("Kelvadin"),
                                         QStringLiteral("example.kelvadin.Kelvadin"),
                                         QStringLiteral("example.kelvadin.Kelvadin")};

// A notification service that records what it is asked to show.
class FakeNotifications final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    explicit FakeNotifications(const QStringList &capabilities)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("fake notifications"))),
          m_capabilities(capabilities)
    {
        m_bus.registerObject(DesktopNotifier::Path, this, QDBusConnection::ExportAllSlots);
        m_registered = m_bus.registerService(DesktopNotifier::Service);
    }
    ~FakeNotifications() override
    {
        m_bus.unregisterService(DesktopNotifier::Service);
        m_bus.unregisterObject(DesktopNotifier::Path);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake notifications"));
    }

    bool isRegistered() const { return m_registered; }
    const QList<Call> &calls() const { return m_calls; }
    void emitSignal(const QString &name, uint id, const QVariant &argument)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(DesktopNotifier::Path, DesktopNotifier::Interface, name);
        signal << id << argument;
        m_bus.send(signal);
    }

public Q_SLOTS:
    QStringList GetCapabilities() { return m_capabilities; }
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout)
    {
        m_calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return replacesId != 0 ? replacesId : ++m_lastId;
    }

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    bool m_registered = false;
    QList<Call> m_calls;
    uint m_lastId = 40;
};

// Counts the lines the program logs about notifications.
QStringList g_logged;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.contains(QLatin1String("notifications")))
        g_logged.append(message);
}

} // namespace

class TestReplyNotification : public QObject
{
    Q_OBJECT

public:
    explicit TestReplyNotification(const AppFolder &profileFolder) : m_profileFolder(profileFolder)
    {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void whatIsSent_data();
    void whatIsSent();
    void defaultActionReported();
    void withoutServiceNothingBreaks_data();
    void withoutServiceNothingBreaks();
    void windowInTheBackgroundIsNotified_data();
    void windowInTheBackgroundIsNotified();

private:
    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    ScriptedHttpServer m_server;
};

void TestReplyNotification::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_profileFolder, this);
    qInstallMessageHandler(recordMessage);
}

void TestReplyNotification::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    delete m_profile;
    m_profile = nullptr;
}

void TestReplyNotification::init()
{
    g_logged.clear();
}

void TestReplyNotification::whatIsSent_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::newRow("service reads markup") << QStringList{"body", "body-markup", "actions"}
                                          << "2 new: &lt;b&gt;Tom &amp; Jerry&lt;/b&gt;";
    QTest::newRow("plain service") << QStringList{"body", "actions"} << "2 new: <b>Tom & Jerry</b>";
}

// The body is shown as the text it is, whether or not the service reads markup; a second
// notice takes the place of the first until the first is closed.
void TestReplyNotification::whatIsSent()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    FakeNotifications service(capabilities);
    QVERIFY(service.isRegistered());
    DesktopNotifier notifier(TestSender);
    notifier.notify("New replies", "2 new: <b>Tom & Jerry</b>");
    QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, Timeout);
    const FakeNotifications::Call call = service.calls().first();
    QCOMPARE(call.appName, QStringLiteral("Kelvadin"));
    QCOMPARE(call.replacesId, 0u);
    QCOMPARE(call.icon, QStringLiteral("example.kelvadin.Kelvadin"));
    QCOMPARE(call.summary, QStringLiteral("New replies"));
    QCOMPARE(call.body, body);
    QCOMPARE(call.actions.size(), 2);
    QCOMPARE(call.actions.first(), QStringLiteral("default"));
    QCOMPARE(call.hints.value("desktop-entry").toString(),
             QStringLiteral("example.kelvadin.Kelvadin"));
    QCOMPARE(call.timeout, -1);

    notifier.notify("New replies", "again");
    QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 2, Timeout);
    QCOMPARE(service.calls().at(1).replacesId, 41u);

    service.emitSignal("NotificationClosed", 41, 2u);
    QTRY_COMPARE_WITH_TIMEOUT(notifier.shownNotification(), 0u, Timeout);
    notifier.notify("New replies", "after closing");
    QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 3, Timeout);
    QCOMPARE(service.calls().at(2).replacesId, 0u);
    QVERIFY(g_logged.isEmpty());
}

void TestReplyNotification::defaultActionReported()
{
    FakeNotifications service({"body", "actions"});
    DesktopNotifier notifier(TestSender);
    QSignalSpy activated(&notifier, &DesktopNotifier::activated);
    notifier.notify("New replies", "1 new");
    QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, Timeout);

    // Another program's notice, or another action of this one, is not this notice's click.
    service.emitSignal("ActionInvoked", 99, QStringLiteral("default"));
    service.emitSignal("ActionInvoked", 41, QStringLiteral("other"));
    service.emitSignal("ActionInvoked", 41, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, Timeout);
    // The signals come in order: once a later one has been handled, so have the earlier ones.
    service.emitSignal("NotificationClosed", 41, 2u);
    QTRY_COMPARE_WITH_TIMEOUT(notifier.shownNotification(), 0u, Timeout);
    QCOMPARE(activated.size(), 1);
}

void TestReplyNotification::withoutServiceNothingBreaks_data()
{
    QTest::addColumn<bool>("sessionBus");
    QTest::newRow("no service owns the name") << true;
    QTest::newRow("no session bus") << false;
}

void TestReplyNotification::withoutServiceNothingBreaks()
{
    QFETCH(bool, sessionBus);
    QVERIFY(
        !QDBusConnection::sessionBus().interface()->isServiceRegistered(DesktopNotifier::Service));
    DesktopNotifier notifier(TestSender, sessionBus ? QDBusConnection::sessionBus()
                                                    : QDBusConnection(QStringLiteral("none")));
    for (int i = 0; i < 3; ++i)
        notifier.notify("New replies", "1 new");
    QTRY_COMPARE_WITH_TIMEOUT(g_logged.size(), 1, Timeout);
    QVERIFY(g_logged.first().startsWith("Desktop notifications are not shown: "));
    // The bus answers in order: by the time it has answered a later call and that answer has
    // been handled, the failed call's answer has been too.
    notifier.notify("New replies", "1 new");
    if (sessionBus)
        QDBusConnection::sessionBus().interface()->isServiceRegistered(DesktopNotifier::Service);
    QCoreApplication::processEvents();
    QCOMPARE(g_logged.size(), 1);
}

void TestReplyNotification::windowInTheBackgroundIsNotified_data()
{
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("noticesOn");
    QTest::addColumn<bool>("notified");
    QTest::newRow("in the background") << false << true << true;
    QTest::newRow("active window") << true << true << false;
    QTest::newRow("notices switched off") << false << false << false;
}

// A run that finds new replies while the window is in the background sends one notice naming
// the threads by title; its click brings the window up on the new replies.
void TestReplyNotification::windowInTheBackgroundIsNotified()
{
    QFETCH(bool, windowActive);
    QFETCH(bool, noticesOn);
    QFETCH(bool, notified);

    FakeNotifications service({"body", "actions"});
    m_server.setScript("/grown", ScriptedHttpServer::Script{{ScriptedHttpServer::response(
                                     {"Content-Length: 2000"}, QByteArray(2000, 'g'))}});
    m_server.setScript("/same", ScriptedHttpServer::Script{{ScriptedHttpServer::response(
                                    {"Content-Length: 100"}, QByteArray(100, 's'))}});
    MainWindowFixture f(m_profile);
    QVERIFY(f.temp.writeBytes(
        "posts.txt",
        (m_server.url("/grown") + "\r\n\r\n" + m_server.url("/same") + "\r\n\r\n").toUtf8()));
    QVERIFY(f.temp.writeBytes("sizes.txt", "100\r\n\r\n100\r\n\r\n"));
    QVERIFY(f.temp.writeBytes("titles.txt",
                              (m_server.url("/grown") + "|Spring meeting\r\n\r\n").toUtf8()));
    f.settings.setValue("Settings", "showHelp", "0");
    f.settings.setValue("Settings", "notifyNewReplies", noticesOn ? "1" : "0");
    f.settings.setValue("Settings", "checkSchedule", "1");
    f.settings.setValue("Settings", "checkInterval", "30");
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.show();
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QWidget *active = windowActive ? static_cast<QWidget *>(&window) : &other;
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    QCOMPARE(f.menuItem("mnuNotifyReplies")->isChecked(), noticesOn);
    // The schedule as it was left, shown on the posts page.
    QVERIFY(f.control<QCheckBox>("chkSchedule")->isChecked());
    QCOMPARE(f.control<QComboBox>("cmbSchedule")->currentText(), QStringLiteral("30"));

    f.menuItem("toolsMenuItem(2)")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.rows("lstNew"), QStringList{m_server.url("/grown")}, Timeout);
    if (!notified) {
        // A notice the window sent would reach the service before this later one.
        DesktopNotifier later(TestSender);
        later.notify("later", "later");
        QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, Timeout);
        QCOMPARE(service.calls().first().summary, QStringLiteral("later"));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(service.calls().size(), 1, Timeout);
    QCOMPARE(service.calls().first().summary, QStringLiteral("New replies"));
    QCOMPARE(service.calls().first().body,
             QStringLiteral("1 watched thread has new replies:\nSpring meeting"));

    f.control<TabStrip>("TabStrip1")->setSelectedIndex(1);
    service.emitSignal("ActionInvoked", 41, QStringLiteral("default"));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(f.control<QListView>("lstNew")->isVisible());
    QCOMPARE(f.control<QListView>("lstNew")->model()->index(0, 0).data().toString(),
             QStringLiteral("Spring meeting"));
    QVERIFY(f.prompts.calls().isEmpty());
}

KELVADIN_WEBENGINE_TEST_MAIN(TestReplyNotification)
#include "tst_replynotification.moc"
