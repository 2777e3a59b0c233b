#include "browser/browserprofile.h"
#include "support/mainwindowfixture.h"
#include "support/webenginetestmain.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineProfile>

// The keyring setting in the main window, on a private session bus with gnome-keyring's Secret
// Service (tests/keyringsession.sh).

namespace {
constexpr int Timeout = 20000;
const QString ForumsFile = QStringLiteral("posts2.txt");
const QString KeyringItem = QStringLiteral("toolsMenuItem(8)");
} // namespace

class TestMainWindowKeyring : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowKeyring(const AppFolder &profileFolder) : m_profileFolder(profileFolder)
    {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void settingMovesPasswordsAndIsKeptForTheNextStart();

private:
    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
};

void TestMainWindowKeyring::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestMainWindowKeyring::cleanupTestCase()
{
    delete m_profile;
    m_profile = nullptr;
}

void TestMainWindowKeyring::settingMovesPasswordsAndIsKeptForTheNextStart()
{
    MainWindowFixture f(m_profile);
    QVERIFY(f.temp.writeBytes(ForumsFile, "http://a.example/|ann|opensesame\r\n\r\n"));
    QVERIFY(f.create().LoadMainWindow());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));

    QAction *inKeyring = f.menuItem(KeyringItem);
    QCOMPARE(inKeyring->text(), QStringLiteral("&Keep forum passwords in the system keyring"));
    QVERIFY(inKeyring->isCheckable() && !inKeyring->isChecked());
    inKeyring->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(f.temp.readBytes(ForumsFile) == "http://a.example/|ann|\r\n\r\n",
                             Timeout);
    QTRY_VERIFY_WITH_TIMEOUT(inKeyring->isEnabled(), Timeout);
    QVERIFY(inKeyring->isChecked());
    QCOMPARE(f.settings.value(QStringLiteral("Settings"), QStringLiteral("passwordsInKeyring"), {}),
             QStringLiteral("1"));

    // Selecting the forum fills the password box from the keyring; until then the password
    // cannot be pasted.
    auto *list = f.control<QListView>(QStringLiteral("lstPosts2"));
    auto *password = f.control<QLineEdit>(QStringLiteral("txtPassword"));
    auto *pastePassword = f.control<QPushButton>(QStringLiteral("cmdPaste(2)"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QVERIFY(!pastePassword->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(password->text(), QStringLiteral("opensesame"), Timeout);
    QVERIFY(pastePassword->isEnabled());
    QVERIFY(password->isEnabled());

    f.window->close();
    QCOMPARE(f.temp.readBytes(ForumsFile), QByteArray("http://a.example/|ann|\r\n\r\n"));
    QVERIFY(f.prompts.calls().isEmpty());

    // The next start keeps the passwords in the keyring.
    QVERIFY(f.create().LoadMainWindow());
    QVERIFY(f.menuItem(KeyringItem)->isChecked());
}

KELVADIN_WEBENGINE_TEST_MAIN(TestMainWindowKeyring)
#include "tst_mainwindowkeyring.moc"
