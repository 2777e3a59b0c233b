/*
 * A Qt Test suite that drives WebsiteWindow against a LocalHttpServer serving four small HTML
 * pages. All windows share the one browser profile and one Skin built in initTestCase. Each test
 * creates a window, either through open() or directly, and keeps it in the guarded pointer
 * m_window, which cleanup deletes after every test so no window carries over. Child controls are
 * found by object name through control(), so renaming a widget breaks these lookups. Waits on page
 * loads use a QSignalSpy on DownloadComplete or QTRY polling bounded by Timeout.
 */
#include "appearance/skin.h"
#include "appearance/skinlabel.h"
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/websitewindow.h"
#include "shell/programlife.h"
#include "support/localhttpserver.h"
#include "support/webenginetestmain.h"
#include "widgets/statuspanels.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {
// Milliseconds allowed for each wait on a page load, a caption change or a pop-up window.
constexpr int Timeout = 30000;
} // namespace

class TestWebsiteWindow : public QObject
{
    Q_OBJECT

public:
    // The folder is only stored here; initTestCase builds the shared browser profile from it.
    explicit TestWebsiteWindow(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this after every test function, not once per suite.
    void cleanup();
    void loadComesUpInFrontOnTheWebSite();
    void buildWithoutWebSiteOpensTheWelcomePage();
    void goByButtonAndEnterAndStatusText();
    void pagesMayOpenPopups();
    void layoutFollowsTheWindowSize();
    void closingEndsTheProgramOnlyAfterTheMainWindowClosed_data();
    void closingEndsTheProgramOnlyAfterTheMainWindowClosed();

private:
    WebsiteWindow *open(const QString &webSite);
    // Searches all descendants of m_window by object name and returns null when none matches.
    template <typename T> T *control(const QString &name) const
    {
        return m_window->findChild<T *>(name);
    }

    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<Skin> m_skin;
    LocalHttpServer m_server;
    // A QPointer resets itself to null when the window is deleted, including when the window
    // deletes itself on closing.
    QPointer<WebsiteWindow> m_window;
};

void TestWebsiteWindow::initTestCase()
{
    // The server must be listening before port() or url() give usable values to the tests.
    QVERIFY(m_server.listen());
    // The root page's title, "Our site", is what the window caption should become after the first
    // load.
    m_server.setResponse("/",
                         LocalHttpServer::html("<html><title>Our site</title>"
                                               "<body><a href='/other'>other</a></body></html>"));
    m_server.setResponse("/other", LocalHttpServer::html("<title>Other</title>other"));
    m_server.setResponse("/third", LocalHttpServer::html("<title>Third</title>third"));
    m_server.setResponse("/popup", LocalHttpServer::html("<title>Pop-up</title>"));
    // Enabled before the profile is created, so any QStandardPaths lookup made while creating it
    // already uses the test-mode locations.
    QStandardPaths::setTestModeEnabled(true);
    m_profile = CreateBrowserProfile(m_profileFolder, this);
    m_skin = std::make_unique<Skin>();
}

void TestWebsiteWindow::cleanupTestCase()
{
    m_skin.reset();
    delete m_profile;
}

void TestWebsiteWindow::cleanup()
{
    // Deleting a null QPointer does nothing, which covers tests whose window has already gone
    // away.
    delete m_window;
}

// An empty webSite here makes the window open the built-in welcome page instead of a server page.
WebsiteWindow *TestWebsiteWindow::open(const QString &webSite)
{
    BrandInfo brand;
    brand.ProductName = QStringLiteral("Kelvadin");
    brand.WebSite = webSite;
    m_window = new WebsiteWindow(brand, m_profile);
    m_window->show();
    return m_window;
}

void TestWebsiteWindow::loadComesUpInFrontOnTheWebSite()
{
    const QString site = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    BrandInfo brand;
    brand.ProductName = QStringLiteral("Kelvadin");
    brand.WebSite = site;
    // Built without show() so the state before the first showing can be checked.
    m_window = new WebsiteWindow(brand, m_profile);
    auto *browser = control<BrowserComponent>("WebBrowser1");
    // The spy is attached before show() so that the completion of the first load cannot be missed.
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);

    // Before it is shown: the site as caption, two panels, pinned in front, maximized, skinned.
    QCOMPARE(m_window->windowTitle(), site);
    QCOMPARE(control<StatusPanels>("StatusBar1")->panelCount(), 2);
    QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_window->windowState() & Qt::WindowMaximized);
    QCOMPARE(m_window->styleSheet(), m_skin->styleSheet());
    auto *copy = control<SkinLabel>("SkinLabel1(1)");
    QVERIFY(copy);
    QCOMPARE(copy->text(), QStringLiteral("URL:"));

    // Once shown it stays in front without being pinned there.
    m_window->show();
    // Polled, because the stay-on-top flag is dropped only some time after the window is shown.
    QTRY_VERIFY(!(m_window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(m_window->isVisible());
    // Maximized, its status bar lies below the frame and on the screen's available area.
    auto *statusBar = control<StatusPanels>("StatusBar1");
    const QRect status(statusBar->mapToGlobal(QPoint()), statusBar->size());
    QVERIFY(m_window->screen()->availableGeometry().contains(status));
    QVERIFY(statusBar->isVisible() && statusBar->height() > 0);
    QVERIFY(control<QWidget>("frmBrowser")->geometry().bottom() < statusBar->y());

    QVERIFY(completed.wait(Timeout));
    // The address box shows the full URL with scheme and trailing slash, although the brand gave
    // only host and port.
    QCOMPARE(control<QLineEdit>("Text1")->text(), m_server.url("/").toString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Our site"));
}

void TestWebsiteWindow::buildWithoutWebSiteOpensTheWelcomePage()
{
    open(QString());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Kelvadin"));
    auto *browser = control<BrowserComponent>("WebBrowser1");
    // With no web site set, the browser loads the welcome page from the Qt resources.
    QTRY_COMPARE_WITH_TIMEOUT(browser->LocationURL(), QStringLiteral("qrc:/welcome.html"), Timeout);
    // Once loaded the caption is the page's title, and the program's own page shows no address.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Welcome"), Timeout);
    QCOMPARE(control<QLineEdit>("Text1")->text(), QString());
}

void TestWebsiteWindow::goByButtonAndEnterAndStatusText()
{
    open(QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    auto *browser = control<BrowserComponent>("WebBrowser1");
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);
    QVERIFY(completed.wait(Timeout));

    auto *address = control<QLineEdit>("Text1");
    address->setText(m_server.url("/other").toString());
    // Pressing Return in the address box navigates just as the Command3 button does below.
    QTest::keyClick(address, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Other"), Timeout);

    address->setText(m_server.url("/third").toString());
    control<QPushButton>("Command3")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Third"), Timeout);
    QCOMPARE(address->text(), m_server.url("/third").toString());

    // Back goes to the page before; Forward with no page ahead is ignored.
    control<QPushButton>("Command5")->click();
    control<QPushButton>("Command4")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("Other"), Timeout);

    // The signal is emitted directly, without a hover, to check that the second panel (index 1)
    // shows the status text.
    Q_EMIT browser->StatusTextChange(QStringLiteral("http://127.0.0.1/hovered"));
    QCOMPARE(control<StatusPanels>("StatusBar1")->panel(1)->text(),
             QStringLiteral("http://127.0.0.1/hovered"));
}

void TestWebsiteWindow::pagesMayOpenPopups()
{
    open(QStringLiteral("127.0.0.1:%1").arg(m_server.port()));
    auto *browser = control<BrowserComponent>("WebBrowser1");
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);
    QVERIFY(completed.wait(Timeout));
    // Only visible top-level views count; the main window's own view is a child widget, so it
    // never appears in this list.
    const auto views = [] {
        QList<QWebEngineView *> popups;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *view = qobject_cast<QWebEngineView *>(widget); view && view->isVisible())
                popups.append(view);
        }
        return popups;
    };
    QVERIFY(views().isEmpty());
    control<QWebEngineView>("WebBrowser1View")
        ->page()
        ->runJavaScript(QStringLiteral("window.open('/popup')"));
    QTRY_COMPARE_WITH_TIMEOUT(views().size(), 1, Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(views().first()->url(), m_server.url("/popup"), Timeout);
    // Closed here so that the pop-up does not stay open into later tests.
    views().first()->close();
}

void TestWebsiteWindow::layoutFollowsTheWindowSize()
{
    open(QString());
    // The window starts maximized, so the state is reset first, otherwise the resize would have no
    // effect.
    m_window->setWindowState(Qt::WindowNoState);
    const Twips twips = Twips::of(m_window);
    m_window->resize(twips.toPixels(12000), twips.toPixels(9000));
    QTRY_COMPARE(m_window->width(), twips.toPixels(12000));
    // Read back from the actual pixel width so that rounding matches the layout code. Example: at
    // 12000 twips the frame is 11700, Text1 is 11700 - 540 - 300 - 795 = 10065, and Command3
    // starts at 10065 + 640 = 10705.
    const float width = twips.fromPixels(m_window->width());
    const float statusHeight = twips.fromPixels(control<StatusPanels>("StatusBar1")->height());
    const float frameWidth = width - 300;
    const float text1Width = frameWidth - 540 - 300 - 795;
    QCOMPARE(control<QWidget>("frmBrowser")->width(), twips.toPixels(frameWidth));
    QCOMPARE(control<QLineEdit>("Text1")->width(), twips.toPixels(text1Width));
    QCOMPARE(control<QPushButton>("Command3")->x(), twips.toPixels(text1Width + 540 + 100));
    QCOMPARE(control<QWidget>("WebBrowser1View")->width(), twips.toPixels(frameWidth - 220));
    // The browser view's height is the frame height less 1140 and 800 twips for the controls above
    // it, less the status bar's height again.
    const float frameHeight = twips.fromPixels(m_window->height()) - statusHeight;
    QCOMPARE(control<QWidget>("WebBrowser1View")->height(),
             twips.toPixels(frameHeight - 1140 - 800 - statusHeight));
}

void TestWebsiteWindow::closingEndsTheProgramOnlyAfterTheMainWindowClosed_data()
{
    QTest::addColumn<bool>("mainWindowClosed");
    QTest::newRow("main window open") << false;
    QTest::newRow("main window closed") << true;
}

// Run once with the main window still open and once after it has closed, as set by the data rows.
void TestWebsiteWindow::closingEndsTheProgramOnlyAfterTheMainWindowClosed()
{
    QFETCH(bool, mainWindowClosed);
    ProgramLife windows;
    // The skin engine is started so that the test can check that closing the last window stops it.
    m_skin->engine().attach(m_skin.get());
    QVERIFY(m_skin->engine().start());
    open(QString());
    windows.setSeparateBrowserWindow(m_window.data(), &WebsiteWindow::closed);
    QVERIFY(windows.separateBrowserWindowVisible());
    QSignalSpy programEnded(&windows, &ProgramLife::programEndRequested);
    if (mainWindowClosed)
        windows.handleMainWindowClosed(false);
    QCOMPARE(programEnded.size(), 0);

    m_window->close();
    // The end of the program is requested, and the skin engine stopped, only when the main window
    // had already closed.
    QCOMPARE(programEnded.size(), mainWindowClosed ? 1 : 0);
    QCOMPARE(m_skin->engine().isStarted(), !mainWindowClosed);
    // Closed, it is gone: the next opening makes it afresh.
    QTRY_VERIFY(m_window.isNull());
    // Detaches the engine from the skin so that each data row starts from the same state.
    m_skin->engine().release();
}

KELVADIN_WEBENGINE_TEST_MAIN(TestWebsiteWindow)
#include "tst_websitewindow.moc"
