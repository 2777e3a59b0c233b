#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "support/localhttpserver.h"
#include "support/mainwindowfixture.h"
#include "support/webenginetestmain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineProfile>

namespace {
constexpr int Timeout = 20000;
const QString ForumsFile = QStringLiteral("posts2.txt");
const QByteArray Untouched = "untouched";
} // namespace

// The "Your Forums" page of a shown main window, driven through its controls.
class ForumsPage
{
public:
    ForumsPage(QWebEngineProfile *profile, quint16 port, const QByteArray &forumsFile)
        : m_fixture(profile, port)
    {
        m_written = m_fixture.temp.writeBytes(ForumsFile, forumsFile);
    }

    bool open()
    {
        if (!m_written || !m_fixture.create().LoadMainWindow())
            return false;
        m_fixture.window->show();
        return QTest::qWaitForWindowExposed(m_fixture.window.get());
    }

    QListView *list() const { return control<QListView>("lstPosts2"); }
    QLineEdit *user() const { return control<QLineEdit>("txtUsername"); }
    QLineEdit *password() const { return control<QLineEdit>("txtPassword"); }
    BrowserComponent *browser() const { return control<BrowserComponent>("WebBrowser1"); }
    QString panel2() const { return control<QLabel>("Panel(2)")->text(); }
    QStringList urls() const { return m_fixture.rows("lstPosts2"); }
    QStringList logins() const { return m_fixture.rows("lstLogins"); }
    QByteArray file() const { return m_fixture.temp.readBytes(ForumsFile); }
    bool markFile() const { return m_fixture.temp.writeBytes(ForumsFile, Untouched); }
    const QList<RecordingPrompts::Call> &prompts() const { return m_fixture.prompts.calls(); }
    bool putFolderInFilesPlace() const
    {
        return QFile::remove(m_fixture.temp.filePath(ForumsFile)) &&
               QDir(m_fixture.temp.folder().path()).mkdir(ForumsFile);
    }

    QPoint rowCenter(int row) const
    {
        return list()->visualRect(list()->model()->index(row, 0)).center();
    }
    void clickRow(int row) const
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    }
    // A real double click: press and release, then the double click itself.
    void doubleClickRow(int row) const
    {
        clickRow(row);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    }
    int selectedRow() const
    {
        const QModelIndexList selected = list()->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }
    void click(const char *button) const { control<QPushButton>(button)->click(); }
    bool loginBoxesEnabled() const { return user()->isEnabled() && password()->isEnabled(); }
    bool loginBoxesDisabled() const { return !user()->isEnabled() && !password()->isEnabled(); }

private:
    template <typename T> T *control(const char *name) const
    {
        return m_fixture.control<T>(QLatin1String(name));
    }

    MainWindowFixture m_fixture;
    bool m_written = false;
};

class TestForumsPage : public QObject
{
    Q_OBJECT

public:
    explicit TestForumsPage(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void addsShownPageOnce();
    void typingInEachBoxSavesItsForum();
    void removeForum_data();
    void removeForum();
    void doubleClickOpensForumWithoutTouchingLogins();
    void burstOfKeystrokesWithUnwritableFileShowsOneErrorBox();

private:
    QString pageUrl(const char *path) const { return m_server.url(QLatin1String(path)).toString(); }
    bool showPage(const ForumsPage &page, const char *path) const;

    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    LocalHttpServer m_server;
};

void TestForumsPage::initTestCase()
{
    QVERIFY(m_server.listen());
    for (const char *path : {"/", "/forum-a", "/forum-b"})
        m_server.setResponse(path, LocalHttpServer::html("<html><title>Forum</title><body>board"
                                                         "</body></html>"));
    QStandardPaths::setTestModeEnabled(true);
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestForumsPage::cleanupTestCase()
{
    delete m_profile;
    m_profile = nullptr;
}

bool TestForumsPage::showPage(const ForumsPage &page, const char *path) const
{
    page.browser()->Navigate(pageUrl(path));
    return QTest::qWaitFor([&] { return page.browser()->LocationURL() == pageUrl(path); }, Timeout);
}

void TestForumsPage::addsShownPageOnce()
{
    ForumsPage page(m_profile, m_server.port(), "\r\n");
    QVERIFY(page.open());
    QVERIFY(page.loginBoxesDisabled());
    QVERIFY(showPage(page, "/forum-a"));

    page.click("cmdAdd2");
    const QString a = pageUrl("/forum-a");
    QCOMPARE(page.urls(), QStringList{a});
    QCOMPARE(page.logins(), QStringList{"Enter Username|"});
    QCOMPARE(page.selectedRow(), 0);
    QCOMPARE(page.user()->text(), QStringLiteral("Enter Username"));
    QCOMPARE(page.password()->text(), QString());
    QVERIFY(page.loginBoxesEnabled());
    QCOMPARE(page.panel2(), a);
    QCOMPARE(page.file(), a.toUtf8() + "|Enter Username|\r\n\r\n");

    QVERIFY(page.markFile());
    page.click("cmdAdd2");
    QCOMPARE(page.urls(), QStringList{a});
    QCOMPARE(page.file(), Untouched);

    QVERIFY(showPage(page, "/forum-b"));
    page.click("cmdAdd2");
    QCOMPARE(page.urls(), (QStringList{a, pageUrl("/forum-b")}));
    QCOMPARE(page.selectedRow(), 1);
    QCOMPARE(page.file(), a.toUtf8() + "|Enter Username|\r\n\r\n" + pageUrl("/forum-b").toUtf8() +
                              "|Enter Username|\r\n\r\n");
    QVERIFY(page.prompts().isEmpty());
}

void TestForumsPage::typingInEachBoxSavesItsForum()
{
    ForumsPage page(m_profile, m_server.port(),
                    "http://a.example/|ann|pa\r\n\r\nhttp://b.example/|bob|pb\r\n\r\n");
    QVERIFY(page.open());
    page.clickRow(0);
    QCOMPARE(page.user()->text(), QStringLiteral("ann"));
    QCOMPARE(page.password()->text(), QStringLiteral("pa"));
    QCOMPARE(page.panel2(), QStringLiteral("http://a.example/"));
    QVERIFY(page.loginBoxesEnabled());

    page.user()->selectAll();
    QTest::keyClicks(page.user(), "anna");
    QCOMPARE(page.file(),
             QByteArray("http://a.example/|anna|pa\r\n\r\nhttp://b.example/|bob|pb\r\n\r\n"));

    page.clickRow(1);
    QCOMPARE(page.user()->text(), QStringLiteral("bob"));
    page.password()->end(false);
    QTest::keyClicks(page.password(), "|x");
    QCOMPARE(page.password()->displayText(), QStringLiteral("****"));
    // "|" cannot enter the user name; line breaks enter neither box, typed or pasted.
    page.user()->end(false);
    QTest::keyClicks(page.user(), "|");
    QTest::keyClick(page.user(), Qt::Key_Return);
    QApplication::clipboard()->setText(QStringLiteral("by\r\n|"));
    page.user()->paste();
    QApplication::clipboard()->setText(QStringLiteral("\r\ny\n"));
    page.password()->paste();
    QCOMPARE(page.user()->text(), QStringLiteral("bobby"));
    QCOMPARE(page.password()->text(), QStringLiteral("pb|xy"));
    QCOMPARE(page.file(),
             QByteArray("http://a.example/|anna|pa\r\n\r\nhttp://b.example/|bobby|pb|xy\r\n\r\n"));
    QVERIFY(page.prompts().isEmpty());
}

void TestForumsPage::removeForum_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("middle forum selected")
        << 1 << QByteArray("http://a.example/|ann|pa\r\n\r\nhttp://c.example/|cid|pc\r\n\r\n");
    QTest::newRow("last forum selected")
        << 2 << QByteArray("http://a.example/|ann|pa\r\n\r\nhttp://b.example/|bob|pb\r\n\r\n");
    QTest::newRow("no selection") << -1 << Untouched;
}

void TestForumsPage::removeForum()
{
    QFETCH(int, selected);
    QFETCH(QByteArray, saved);
    ForumsPage page(m_profile, m_server.port(),
                    "http://a.example/|ann|pa\r\n\r\nhttp://b.example/|bob|pb\r\n\r\n"
                    "http://c.example/|cid|pc\r\n\r\n");
    QVERIFY(page.open());
    if (selected >= 0)
        page.clickRow(selected);
    QVERIFY(page.markFile());

    page.click("cmdDel2");
    QCOMPARE(page.file(), saved);
    QCOMPARE(page.urls().size(), selected < 0 ? 3 : 2);
    QCOMPARE(page.logins().size(), page.urls().size());
    QCOMPARE(page.selectedRow(), -1);
    QVERIFY(page.loginBoxesDisabled());
    if (selected < 0)
        return;
    QCOMPARE(page.user()->text(), QString());
    QCOMPARE(page.password()->text(), QString());

    // The next click shows the login of the forum clicked.
    page.clickRow(1);
    QVERIFY(page.loginBoxesEnabled());
    QCOMPARE(page.user()->text() + "|" + page.password()->text(), page.logins().at(1));
}

void TestForumsPage::doubleClickOpensForumWithoutTouchingLogins()
{
    const QByteArray forums = "http://a.example/|ann|pa\r\n\r\n" + pageUrl("/forum-b").toUtf8() +
                              "|bob|pb\r\n\r\n" + pageUrl("/forum-a").toUtf8() + "|cid|\r\n\r\n";
    ForumsPage page(m_profile, m_server.port(), forums);
    QVERIFY(page.open());
    QVERIFY(showPage(page, "/"));
    page.clickRow(0);

    page.doubleClickRow(1);
    QTRY_COMPARE_WITH_TIMEOUT(page.browser()->LocationURL(), pageUrl("/forum-b"), Timeout);
    QCOMPARE(page.user()->text(), QStringLiteral("bob"));

    // Enter on the selected forum opens it too.
    page.clickRow(2);
    QTest::keyClick(page.list(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(page.browser()->LocationURL(), pageUrl("/forum-a"), Timeout);
    QCOMPARE(page.file(), forums);
}

void TestForumsPage::burstOfKeystrokesWithUnwritableFileShowsOneErrorBox()
{
    ForumsPage page(m_profile, m_server.port(), "http://a.example/|ann|pa\r\n\r\n");
    QVERIFY(page.open());
    page.clickRow(0);
    QVERIFY(page.putFolderInFilesPlace());

    QTest::keyClicks(page.password(), "secret");
    QTest::keyClicks(page.user(), "s");
    QCOMPARE(page.prompts().size(), 1);
    const RecordingPrompts::Call call = page.prompts().first();
    QVERIFY2(call.text.startsWith("There was an error saving your logins.\r\n\r\nError Number "),
             qPrintable(call.text));
    QVERIFY2(!call.text.contains("secret"), qPrintable(call.text));
    QCOMPARE(page.logins(), QStringList{"anns|pasecret"});
}

KELVADIN_WEBENGINE_TEST_MAIN(TestForumsPage)
#include "tst_forumspage.moc"
