/*
 * Tests the main window's look and its helper windows through MainWindowFixture. Skinned label
 * copies must match their originals in text, geometry and font, and turning skinning on must move
 * no named control's row or height. The saved-messages and template windows must be skinned too.
 * Further cases open the help and about windows from the menus and from a link in the welcome
 * page, and close the main window by its close box or by File, Exit while the separate website
 * window is up. Each case builds its own fixture over the one web profile made in initTestCase.
 * The Skin made there is used only by the closing case, which attaches and starts its engine.
 */
#include "appearance/aboutwindow.h"
#include "appearance/helpwindow.h"
#include "appearance/skin.h"
#include "appearance/skinlabel.h"
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "common/settingsstore.h"
#include "shell/mainwindow.h"
#include "shell/programlife.h"
#include "support/mainwindowfixture.h"
#include "support/webenginetestmain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {
// The help file the build places beside the test programs, copied into the data folder.
bool addHelpFile(const MainWindowFixture &f)
{
    // QFile::copy does not overwrite, so this returns false when Help.rtf is already in the
    // fixture's folder or the source is missing; each caller wraps it in QVERIFY.
    return QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), f.temp.filePath("Help.rtf"));
}
} // namespace

// Built with the folder that CreateBrowserProfile uses for the web profile shared by all cases.
class TestMainWindowAppearance : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindowAppearance(const AppFolder &profileFolder)
        : m_profileFolder(profileFolder)
    {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void labelsOfTheWindowAndItsFramesAreSkinned();
    void skinKeepsEveryControlInPlace();
    void savedMessagesAndTemplateWindowsAreSkinned();
    void helpAndAboutFromTheMenus();
    void welcomePageLinkOpensHelp();
    void closingWhileSeparateBrowserWindowIsOpen_data();
    void closingWhileSeparateBrowserWindowIsOpen();

private:
    AppFolder m_profileFolder;
    // Created in initTestCase and deleted in cleanupTestCase; every fixture in the cases is built
    // over it.
    QWebEngineProfile *m_profile = nullptr;
    // Kept for the whole run; only closingWhileSeparateBrowserWindowIsOpen attaches and starts its
    // engine.
    std::unique_ptr<Skin> m_skin;
};

void TestMainWindowAppearance::initTestCase()
{
    // Test mode points QStandardPaths at test-only locations, so the run does not touch the user's
    // real settings and data.
    QStandardPaths::setTestModeEnabled(true);
    m_profile = CreateBrowserProfile(m_profileFolder, this);
    m_skin = std::make_unique<Skin>();
}

void TestMainWindowAppearance::cleanupTestCase()
{
    delete m_profile;
    // Nulled so that nothing run after this slot can reach the deleted profile.
    m_profile = nullptr;
    m_skin.reset();
}

// Nothing to prepare: each case makes its own fixture.
void TestMainWindowAppearance::init() {}

void TestMainWindowAppearance::labelsOfTheWindowAndItsFramesAreSkinned()
{
    MainWindowFixture f(m_profile);
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());

    QStringList shown;
    // Only copies whose original() is set are checked, and other SkinLabels are skipped. The '&'
    // of an access key is stripped before the caption is collected.
    for (SkinLabel *copy : window.findChildren<SkinLabel *>()) {
        if (!copy->original())
            continue;
        QCOMPARE(copy->text(), copy->original()->text());
        QCOMPARE(copy->geometry(), copy->original()->geometry());
        QCOMPARE(copy->font(), copy->original()->font());
        shown << copy->text().remove(QLatin1Char('&'));
    }
    // Sorted so the result does not depend on the order findChildren returns; four captions are
    // expected, one for each named copy checked below.
    shown.sort();
    QCOMPARE(shown, (QStringList{"Message:", "Subject:", "URL:", "as"}));
    for (const char *name : {"SkinLabel1(1)", "SkinLabel2(1)", "SkinLabel2(2)", "SkinLabel3(1)"})
        QVERIFY2(f.control<SkinLabel>(QLatin1String(name)), name);

    // The access keys of the labels still reach their boxes.
    window.show();
    // Alt+key clicks go to the active window, so activation is awaited first; otherwise the focus
    // checks below could fail for that reason alone.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(f.control<QLineEdit>("txtSubject")->hasFocus());
    QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
    QTRY_VERIFY(f.control<QPlainTextEdit>("txtMessage")->hasFocus());
}

void TestMainWindowAppearance::skinKeepsEveryControlInPlace()
{
    // Rows and heights: a width grows where a font needs more room for a caption, and the
    // buttons beside a widened one move along its row (tst_captions checks that none overlap).
    QHash<QString, QRect> geometry[2];
    // The first pass runs without skinning and the second with it; the bool indexes the array,
    // false as 0 and true as 1.
    for (bool skinning : {false, true}) {
        MainWindowFixture f(m_profile);
        f.brand.SkinningEnabled = skinning;
        MainWindow &window = f.create();
        QVERIFY(window.LoadMainWindow());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QWidget *control : window.findChildren<QWidget *>()) {
            const QString name = control->objectName();
            if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) &&
                !qobject_cast<const SkinLabel *>(control))
                geometry[skinning].insert(name, QRect(control->pos(), QSize(0, control->height())));
        }
        // Skinning shows as a style sheet on the window, and without it the sheet stays empty.
        QCOMPARE(window.styleSheet().isEmpty(), !skinning);
    }
    // Guards against a pass that compares nothing, for example when no named controls are found.
    QVERIFY(geometry[0].size() > 40);
    for (auto it = geometry[0].cbegin(); it != geometry[0].cend(); ++it) {
        // A control missing from the skinned pass gives a default QRect, with top 0 and height 0.
        // That fails the check unless the unskinned control also sits at top 0 with height 0.
        const QRect skinned = geometry[1].value(it.key());
        QVERIFY2(skinned.top() == it->top() && skinned.height() == it->height(),
                 qPrintable(it.key()));
    }
}

void TestMainWindowAppearance::savedMessagesAndTemplateWindowsAreSkinned()
{
    MainWindowFixture f(m_profile);
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // These two clicks are what bring up Form3 and frmCustom for the checks below.
    f.control<QToolButton>("cmdLoad")->click();
    f.control<QToolButton>("cmdOptions")->click();
    for (const char *name : {"Form3", "frmCustom"}) {
        auto *other = f.control<QWidget>(QLatin1String(name));
        QVERIFY2(other && other->isVisible(), name);
        QVERIFY2(!other->styleSheet().isEmpty(), name);
        // Every plain label of the window has a skinned copy with its text.
        const QList<SkinLabel *> copies = other->findChildren<SkinLabel *>();
        int labels = 0;
        for (QLabel *label : other->findChildren<QLabel *>()) {
            // The copies themselves and labels without text are not counted.
            if (qobject_cast<SkinLabel *>(label) || label->text().isEmpty())
                continue;
            ++labels;
            const bool copied = std::any_of(copies.begin(), copies.end(), [label](SkinLabel *c) {
                // A copy counts only if it points back to this very label and shows the same text.
                return c->original() == label && c->text() == label->text();
            });
            QVERIFY2(copied, qPrintable(label->objectName()));
        }
        // More than three labels must be found, so a window with no labels cannot pass by checking
        // nothing.
        QVERIFY2(labels > 3, name);
    }
}

void TestMainWindowAppearance::helpAndAboutFromTheMenus()
{
    MainWindowFixture f(m_profile);
    QVERIFY(addHelpFile(f));
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    // First start: the help window is built behind the splash and comes up with the main
    // window, not before it.
    window.prepareToShow();
    // prepareToShow has built the help window by now, but it stays hidden until showAfterSplash.
    auto *help = f.control<HelpWindow>("Form8");
    QVERIFY(help && !help->isVisible());
    // showAfterSplash returns the windows it showed in their order: the main window, then help.
    QCOMPARE(window.showAfterSplash(), (QList<QWidget *>{&window, help}));
    QVERIFY(help->isVisible());
    // Without a stored place the window opens in the middle of the screen, the help over it.
    const QRect available = window.screen()->availableGeometry();
    // (The frame is not known before the first showing: the window is off by its margins.)
    QVERIFY((window.frameGeometry().center() - available.center()).manhattanLength() <= 8);
    QVERIFY(available.contains(help->geometry()));
    QVERIFY(help->geometry().intersects(window.geometry()));

    help->close();
    // QTRY_ polls, because the lookup may keep finding the closed window until the event loop has
    // run.
    QTRY_VERIFY(!f.control<HelpWindow>("Form8"));
    // aboutMenuItem(0) brings the help window back.
    window.findChild<QAction *>("aboutMenuItem(0)")->trigger();
    QVERIFY(f.control<HelpWindow>("Form8")->isVisible());

    window.findChild<QAction *>("mnuAboutItem(0)")->trigger();
    auto *about = f.control<AboutWindow>("frmAbout");
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About Kelvadin"));
    // No prompt was raised anywhere along the way.
    QVERIFY(f.prompts.calls().isEmpty());
}

void TestMainWindowAppearance::welcomePageLinkOpensHelp()
{
    MainWindowFixture f(m_profile);
    QVERIFY(addHelpFile(f));
    // With showHelp at 0 the help window is not opened at start, which the check after the load
    // confirms.
    f.settings.setValue("Settings", "showHelp", "0");
    MainWindow &window = f.create();
    auto *browser = f.control<BrowserComponent>("WebBrowser1");
    // The spy is made before LoadMainWindow so that the welcome page's completion is not missed.
    QSignalSpy completed(browser, &BrowserComponent::DownloadComplete);
    QVERIFY(window.LoadMainWindow());
    QCOMPARE(f.control<QToolButton>("Command1")->text(), QStringLiteral("Visit Kelvadin"));
    QVERIFY(completed.wait(20000));
    QCOMPARE(browser->LocationURL(), QStringLiteral("qrc:/welcome.html"));
    QCOMPARE(browser->LocationName(), QStringLiteral("Welcome"));
    // The program's own page has no address to show.
    QCOMPARE(f.control<QLineEdit>("Text5")->text(), QString());
    // Help is still closed before the link is clicked.
    QVERIFY(!f.control<HelpWindow>("Form8"));

    auto *view = f.control<QWebEngineView>("WebBrowser1View");
    // The link is clicked from the page's own script. The window must open help from it while the
    // browser stays on the welcome page.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('help').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(f.control<HelpWindow>("Form8"), 20000);
    QVERIFY(f.control<HelpWindow>("Form8")->isVisible());
    QCOMPARE(browser->LocationURL(), QStringLiteral("qrc:/welcome.html"));
}

void TestMainWindowAppearance::closingWhileSeparateBrowserWindowIsOpen_data()
{
    QTest::addColumn<bool>("viaExitMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("File, Exit") << true;
}

void TestMainWindowAppearance::closingWhileSeparateBrowserWindowIsOpen()
{
    // false closes the window by its close box, and true uses File, Exit.
    QFETCH(bool, viaExitMenu);
    MainWindowFixture f(m_profile);
    QVERIFY(addHelpFile(f));
    MainWindow &window = f.create();
    QVERIFY(window.LoadMainWindow());
    window.prepareToShow();
    window.showAfterSplash();
    QPointer<HelpWindow> help = f.control<HelpWindow>("Form8");
    QVERIFY(help);
    // Command1 opens the separate website window, frmWebsite.
    f.control<QToolButton>("Command1")->click();
    QPointer<QWidget> separate = f.control<QWidget>("frmWebsite");
    QVERIFY(separate && separate->isVisible());
    // A second click brings the open window up again.
    f.control<QToolButton>("Command1")->click();
    // The second click made no second frmWebsite.
    QCOMPARE(window.findChildren<QWidget *>("frmWebsite").size(), 1);
    ProgramLife &windows = f.life;
    // The engine is started only now, so the checks below show whether each way of closing stopped
    // it.
    m_skin->engine().attach(m_skin.get());
    QVERIFY(m_skin->engine().start());
    QSignalSpy ended(&windows, &ProgramLife::programEndRequested);

    if (viaExitMenu)
        window.findChild<QAction *>("fileMenuItem(3)")->trigger();
    else
        window.close();
    QVERIFY(!window.isVisible());
    QTRY_VERIFY(help.isNull());
    // Only File, Exit requests the end of the program; the close box does not, while another
    // window is still open.
    QCOMPARE(ended.size(), viaExitMenu ? 1 : 0);
    QCOMPARE(windows.MainWindowClosed(), !viaExitMenu);
    // The engine stays started after the close box and is stopped by File, Exit.
    QCOMPARE(m_skin->engine().isStarted(), !viaExitMenu);
    // In both rows lastConvert is written as "0" to the settings file; "absent" is returned only
    // if the key was never written.
    QCOMPARE(SettingsStore(f.temp.settingsPath()).value("data", "lastConvert", "absent"),
             QStringLiteral("0"));
    // The website window outlives the main window in both rows.
    QVERIFY(separate && separate->isVisible());

    // After File, Exit the program has ended already, and closing the window changes nothing.
    separate->close();
    // Closing the last window does not request the end a second time.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!m_skin->engine().isStarted());
}

KELVADIN_WEBENGINE_TEST_MAIN(TestMainWindowAppearance)
#include "tst_mainwindowappearance.moc"
