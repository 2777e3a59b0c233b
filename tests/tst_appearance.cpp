/*
 * Exercises the program's appearance layer under Qt Test: skin colours and palettes, replacing
 * labels with skinned copies, the splash hand-over, the help and about windows, window placement
 * and the rules for ending the program. init gives each test a fresh Skin, which becomes the
 * process-wide Skin::instance(). cleanup destroys it, so the instance is null again between tests.
 * Helpers in the anonymous namespace watch paint and hide events, measure text contrast and
 * collect skinned copies. The data functions feed table tests whose rows spell out the expected
 * results. Tests that start the skin engine leave it stopped when they end.
 */
#include "appearance/aboutwindow.h"
#include "appearance/applyskin.h"
#include "appearance/auxiliarywindows.h"
#include "appearance/helpfile.h"
#include "appearance/helpwindow.h"
#include "appearance/replacelabels.h"
#include "appearance/setontop.h"
#include "appearance/skin.h"
#include "appearance/skinlabel.h"
#include "appearance/splashsetup.h"
#include "appearance/splashwindow.h"
#include "common/settingsstore.h"
#include "shell/programlife.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"
#include "widgets/placeover.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <optional>

namespace {
// Notes the first paint of a widget.
struct PaintSeen : QObject
{
    // Installs itself as an event filter and only watches. The widget keeps its own lifetime.
    explicit PaintSeen(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Latches: after one Paint event has passed, seen stays true whatever events follow.
        seen = seen || event->type() == QEvent::Paint;
        // Returning false lets every event reach the widget unchanged. The same holds in
        // WhenHidden.
        return false;
    }
    bool seen = false;
};

// Runs a step when a widget is hidden.
struct WhenHidden : QObject
{
    // The step runs on each Hide event the widget gets, so it can run more than once if the widget
    // is hidden again.
    WhenHidden(QWidget *widget, std::function<void()> step) : m_step(std::move(step))
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_step();
        return false;
    }
    std::function<void()> m_step;
};

// Relative luminance as the WCAG contrast rules define it. Each channel in 0..1 is linearised,
// then weighted, so white gives 1.0 and black gives 0.0.
double luminance(const QColor &color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Lighter luminance plus 0.05 over darker plus 0.05, so argument order does not matter. The result
// runs from 1 to 21; black on white gives 1.05 / 0.05 = 21.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A window with one control of each kind the skin colours.
struct ControlsWindow
{
    // Every control is a child of window, so it is deleted with it. Fixed geometries let
    // innerPixels know where each control lies.
    ControlsWindow()
    {
        window.resize(400, 300);
        button = new QPushButton(QStringLiteral("Go"), &window);
        button->setGeometry(10, 10, 100, 40);
        edit = new QLineEdit(&window);
        edit->setGeometry(10, 60, 200, 30);
        list = new QListView(&window);
        // An empty model leaves the list's viewport showing only its background.
        list->setModel(new QStringListModel(list));
        list->setGeometry(10, 100, 200, 100);
        // The 4x4 dot is centred in a 100x100 label, so the label's corner area shows only the
        // label's own background.
        QPixmap dot(4, 4);
        dot.fill(Qt::red);
        picture = new QLabel(&window);
        picture->setPixmap(dot);
        picture->setAlignment(Qt::AlignCenter);
        picture->setGeometry(220, 10, 100, 100);
    }

    // A pixel well inside each control, away from borders, text and the picture.
    QList<QColor> innerPixels()
    {
        // Control geometries are relative to the window, so they index the grabbed image directly.
        const QImage image = window.grab().toImage();
        QList<QColor> pixels;
        // The order (button, edit, list, picture) must match the expected list in
        // skinColoursControls. The (6, 6) offset clears each control's frame.
        for (const QWidget *control : QList<QWidget *>{button, edit, list, picture})
            pixels << image.pixelColor(control->geometry().topLeft() + QPoint(6, 6));
        return pixels;
    }

    QWidget window;
    QPushButton *button;
    QLineEdit *edit;
    QListView *list;
    QLabel *picture;
};

QLabel *label(const QString &text, QWidget *parent, const QRect &geometry)
{
    auto *result = new QLabel(text, parent);
    result->setGeometry(geometry);
    return result;
}

// Sorting makes comparisons independent of the order in which findChildren returns the labels.
QStringList sortedTexts(const QList<SkinLabel *> &labels)
{
    QStringList result;
    for (const SkinLabel *label : labels)
        result << label->text();
    result.sort();
    return result;
}

// findChildren searches recursively, so copies inside group boxes are included. A SkinLabel
// created directly has no original and is left out, as replaceLabelsWithoutContainerTest relies
// on.
QList<SkinLabel *> copies(const QWidget *window)
{
    QList<SkinLabel *> result;
    for (SkinLabel *label : window->findChildren<SkinLabel *>()) {
        if (label->original())
            result << label;
    }
    return result;
}
} // namespace

// A window that tells of its closing, as the separate browser window does.
class SeparateWindow final : public QWidget
{
    Q_OBJECT

Q_SIGNALS:
    // Emitted after the base close handling, on every close event. ProgramLife listens to it as
    // the separate window's close notice.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        Q_EMIT closed();
    }
};

class TestAppearance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void setOnTopKeepsGeometryAndVisibility_data();
    void setOnTopKeepsGeometryAndVisibility();
    void skinColoursControls();
    void skinTextsAreReadable();
    void styleSheetNamesEveryColour();
    void windowWithoutSkinStaysAsItIs();
    void skinEngineStartsAndReleases();
    void replaceLabelsWithContainerTest();
    void replaceLabelsWithoutContainerTest();
    void skinnedCopyFollowsItsLabel();
    void splashHandsOverWhenTimeIsUp();
    void helpAtStartUp_data();
    void helpAtStartUp();
    void showAtStartupBoxStoresItsState();
    void viewHelp();
    void helpLinksOpenOnlyWebAndMail_data();
    void helpLinksOpenOnlyWebAndMail();
    void helpFileIsFound_data();
    void helpFileIsFound();
    void aboutShowsBrand_data();
    void aboutShowsBrand();
    void placeOver_data();
    void placeOver();
    void mainWindowClosingFollowsSeparateBrowserWindow_data();
    void mainWindowClosingFollowsSeparateBrowserWindow();
    void anotherStartBringsTheOpenWindowToTheFront();

private:
    // Optional, so init can build a Skin and a test or cleanup can destroy it at a chosen moment.
    std::optional<Skin> m_skin;
};

void TestAppearance::init()
{
    m_skin.emplace();
    // A Skin registers itself as the instance when it is constructed. The comparison checks that
    // the new one took that place.
    QVERIFY(m_skin->isValid());
    QCOMPARE(Skin::instance(), &*m_skin);
}

void TestAppearance::cleanup()
{
    // Resetting an already empty optional is harmless. windowWithoutSkinStaysAsItIs empties it
    // early and then relies on its local Skin clearing the instance when that Skin is destroyed.
    m_skin.reset();
    QCOMPARE(Skin::instance(), nullptr);
}

void TestAppearance::setOnTopKeepsGeometryAndVisibility_data()
{
    QTest::addColumn<bool>("startOnTop");
    QTest::addColumn<bool>("onTop");
    // The four rows cover both switches and both calls that leave the flag as it already is.
    QTest::newRow("into the band") << false << true;
    QTest::newRow("out of the band") << true << false;
    QTest::newRow("false on a window not on top") << false << false;
    QTest::newRow("true on a window on top") << true << true;
}

void TestAppearance::setOnTopKeepsGeometryAndVisibility()
{
    QFETCH(bool, startOnTop);
    QFETCH(bool, onTop);
    QWidget window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, startOnTop);
    window.setGeometry(130, 140, 320, 240);
    // QWidget::setWindowFlags hides a visible widget, so the window is shown and exposed first.
    // That proves SetOnTop brings it back, with the same geometry.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect before = window.geometry();

    SetOnTop(&window, onTop);
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry(), before);
}

void TestAppearance::skinColoursControls()
{
    ControlsWindow plain;
    // The unskinned twin serves as the control group. It is grabbed without waiting for exposure,
    // because grab renders it directly.
    plain.window.show();
    ControlsWindow skinned;
    QVERIFY(ApplySkin(&skinned.window));
    skinned.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&skinned.window));

    const QColor back = m_skin->ControlBackColor();
    // One expected colour per control, in innerPixels order: the three controls share
    // ControlBackColor, and the picture uses PictureBackColor.
    const QList<QColor> expected{back, back, back, m_skin->PictureBackColor()};
    const QList<QColor> skinnedPixels = skinned.innerPixels();
    const QList<QColor> plainPixels = plain.innerPixels();
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(skinnedPixels[i], expected[i]);
        // A plain pixel equal to the skinned colour would mean the colour came from the default
        // style, not from ApplySkin. The index in the message names the control that failed.
        QVERIFY2(plainPixels[i] != expected[i], qPrintable(QString::number(i)));
    }
    QCOMPARE(skinned.edit->palette().color(QPalette::Text), m_skin->ControlForeColor());
    QCOMPARE(skinned.list->palette().color(QPalette::Text), m_skin->ControlForeColor());
    QCOMPARE(skinned.window.palette().color(QPalette::WindowText), m_skin->color("WindowText"));
}

void TestAppearance::skinTextsAreReadable()
{
    const QPalette palette = m_skin->palette();
    // Each text role is paired with the background it is drawn on. Link is checked against both
    // Base and Window because links appear on both.
    const QList<QPair<QPalette::ColorRole, QPalette::ColorRole>> pairs{
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
        {QPalette::ToolTipText, QPalette::ToolTipBase},
        {QPalette::Link, QPalette::Base},
        {QPalette::Link, QPalette::Window},
        {QPalette::PlaceholderText, QPalette::Base}};
    // Disabled text must stay readable too. 4.5:1 is the WCAG minimum for normal text.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled}) {
        for (const auto &[text, back] : pairs) {
            const double ratio = contrast(palette.color(group, text), palette.color(group, back));
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("group %1, roles %2/%3: %4")
                                                  .arg(group)
                                                  .arg(text)
                                                  .arg(back)
                                                  .arg(ratio)));
        }
    }
    // Disabled controls look disabled.
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Text) !=
            palette.color(QPalette::Active, QPalette::Text));
    QVERIFY(palette.color(QPalette::Disabled, QPalette::Base) !=
            palette.color(QPalette::Active, QPalette::Base));
}

void TestAppearance::styleSheetNamesEveryColour()
{
    const QString sheet = m_skin->styleSheet();
    // Every @-prefixed colour name in the sheet must have been replaced. An @ followed by a letter
    // means one was left unresolved.
    QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("@[A-Za-z]"))));
    // QColor::name gives lowercase #rrggbb, the form the sheet must contain.
    QVERIFY(sheet.contains(m_skin->ControlBackColor().name()));

    // The welcome page wears the same colours.
    QFile page(QStringLiteral(":/welcome.html"));
    // The welcome page is read from the Qt resource system.
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const QList<QPair<const char *, const char *>> shared{{"--window", "Window"},
                                                          {"--window-text", "WindowText"},
                                                          {"--control-back", "ControlBackColor"},
                                                          {"--accent", "Accent"},
                                                          {"--link", "Link"},
                                                          {"--border", "Border"}};
    for (const auto &[variable, name] : shared) {
        // Builds an exact declaration such as "--window: #rrggbb;" from the skin's named colour,
        // so any drift between the page and the skin fails the check.
        const QString line = QStringLiteral("%1: %2;").arg(
            QLatin1String(variable), m_skin->color(QLatin1String(name)).name());
        QVERIFY2(html.contains(line), qPrintable(line));
    }
}

void TestAppearance::windowWithoutSkinStaysAsItIs()
{
    m_skin.reset();
    ControlsWindow window;
    const QPalette before = window.edit->palette();
    // With no Skin instance, ApplySkin reports failure and leaves both the palette and the style
    // sheet untouched.
    QVERIFY(!ApplySkin(&window.window));
    QCOMPARE(window.edit->palette(), before);
    QVERIFY(window.window.styleSheet().isEmpty());

    // A skin built from a missing resource still becomes the instance but is invalid. Both
    // applying it and starting its engine must fail.
    Skin broken(QStringLiteral(":/no-such-skin.qss"));
    QVERIFY(!broken.isValid());
    QCOMPARE(Skin::instance(), &broken);
    QVERIFY(!ApplySkin(&window.window));
    QVERIFY(!broken.engine().start());
}

void TestAppearance::skinEngineStartsAndReleases()
{
    const QPalette before = QApplication::palette();
    SkinEngine &engine = m_skin->engine();
    // The engine cannot start until a skin is attached to it.
    QVERIFY(!engine.start());
    engine.attach(&*m_skin);
    // Starting installs the skin's palette application-wide.
    QVERIFY(engine.start());
    QCOMPARE(QApplication::palette().color(QPalette::Window), m_skin->color("Window"));
    engine.release();
    QCOMPARE(QApplication::palette(), before);
    // A second release is a no-op: the palette saved before start stays in place.
    engine.release();
    QCOMPARE(QApplication::palette(), before);
}

void TestAppearance::replaceLabelsWithContainerTest()
{
    QWidget window;
    auto *frame = new QGroupBox(QStringLiteral("With template"), &window);
    frame->setGeometry(0, 100, 300, 100);
    auto *other = new QGroupBox(QStringLiteral("Without template"), &window);
    other->setGeometry(0, 200, 300, 100);
    // Each array collects the copies for its own parent, and the name becomes the copies' name
    // stem.
    SkinLabelArray onWindow(QStringLiteral("SkinLabel1"), &window);
    SkinLabelArray inFrame(QStringLiteral("SkinLabel2"), frame);

    // The larger font, the hidden state, the buddy and the alignment set below are each checked on
    // the copies. The pixmap-only picture label must not be copied.
    QLabel *top = label(QStringLiteral("as"), &window, {10, 10, 30, 20});
    QFont big = top->font();
    big.setPointSize(17);
    top->setFont(big);
    QLabel *hidden = label(QStringLiteral("hidden"), &window, {50, 10, 60, 20});
    hidden->hide();
    QLabel *inside = label(QStringLiteral("&Subject:"), frame, {10, 20, 80, 20});
    auto *edit = new QLineEdit(frame);
    edit->setGeometry(100, 20, 100, 20);
    inside->setBuddy(edit);
    inside->setAlignment(Qt::AlignRight);
    QLabel *plain = label(QStringLiteral("Username:"), other, {10, 20, 80, 20});
    auto *picture = new QLabel(&window);
    picture->setPixmap(QPixmap(8, 8));

    // With true, labels directly inside a container that has no array of its own (other) are left
    // as they are.
    ReplaceLabels(&window, {&onWindow, &inFrame}, true);

    QCOMPARE(sortedTexts(copies(&window)), (QStringList{"&Subject:", "as", "hidden"}));
    // upperBound equals the number of copies. The first copy sits at index 1 and is named with
    // that index, as in SkinLabel1(1).
    QCOMPARE(onWindow.upperBound(), 2);
    QCOMPARE(inFrame.upperBound(), 1);
    QCOMPARE(onWindow.at(1)->objectName(), QStringLiteral("SkinLabel1(1)"));
    QCOMPARE(inFrame.at(1)->objectName(), QStringLiteral("SkinLabel2(1)"));
    // Each copy takes its original's parent, geometry, font and hidden state, so it can stand in
    // its place.
    for (SkinLabel *copy : copies(&window)) {
        const QLabel *original = copy->original();
        QCOMPARE(copy->parentWidget(), original->parentWidget());
        QCOMPARE(copy->geometry(), original->geometry());
        QCOMPARE(copy->font(), original->font());
        QCOMPARE(copy->isHidden(), original->isHidden());
    }
    QCOMPARE(inFrame.at(1)->buddy(), edit);
    QCOMPARE(inFrame.at(1)->alignment(), Qt::AlignRight);
    // The label in the group box without an array gets no copy.
    QVERIFY(plain->findChildren<SkinLabel *>().isEmpty());
    QVERIFY(other->findChildren<SkinLabel *>().isEmpty());

    // The access key still moves the focus to the labelled box.
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(edit->hasFocus());
}

void TestAppearance::replaceLabelsWithoutContainerTest()
{
    QWidget window;
    auto *frame = new QGroupBox(&window);
    SkinLabelArray array(QStringLiteral("SkinLabel1"), &window);
    label(QStringLiteral("one"), &window, {0, 0, 50, 20});
    label(QStringLiteral("two"), frame, {0, 0, 50, 20});
    // An existing SkinLabel must not be copied again; its text is absent from the result below.
    auto *already = new SkinLabel(&window);
    already->setText(QStringLiteral("skinned"));

    // With false, the label inside the group box has no array of its own and goes into the
    // window's array instead, giving two copies.
    ReplaceLabels(&window, {&array}, false);
    QCOMPARE(sortedTexts(copies(&window)), (QStringList{"one", "two"}));
    QCOMPARE(array.upperBound(), 2);
    QCOMPARE(frame->findChild<SkinLabel *>()->text(), QStringLiteral("two"));
}

void TestAppearance::skinnedCopyFollowsItsLabel()
{
    QWidget window;
    SkinLabelArray array(QStringLiteral("SkinLabel1"), &window);
    QLabel *original = label(QStringLiteral("URL:"), &window, {10, 10, 50, 20});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Replacing after the window is shown checks that the copy becomes visible at once.
    ReplaceLabels(&window, {&array}, false);
    SkinLabel *copy = array.at(1);
    QVERIFY(copy->isVisible());

    // The copy follows its original's geometry, visibility and enabled state live, without another
    // ReplaceLabels call.
    original->setGeometry(30, 40, 70, 25);
    QCOMPARE(copy->geometry(), original->geometry());
    original->hide();
    QVERIFY(copy->isHidden());
    original->show();
    QVERIFY(copy->isVisible());
    original->setEnabled(false);
    QVERIFY(!copy->isEnabled());
}

void TestAppearance::splashHandsOverWhenTimeIsUp()
{
    BrandInfo brand;
    brand.ProductName = QStringLiteral("Kelvadin");
    // A 1 ms display time makes the timer fire right after the build.
    auto splash = std::make_unique<SplashWindow>(brand, std::chrono::milliseconds(1));
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    QSignalSpy loaded(splash.get(), &SplashWindow::loaded);
    QSignalSpy timeUp(splash.get(), &SplashWindow::timeUp);
    // On timeUp the main window is shown and handed over. The splash then waits for it before
    // hiding.
    connect(splash.get(), &SplashWindow::timeUp, &mainWindow, [&] {
        mainWindow.show();
        splash->handOverTo({&mainWindow});
    });
    // The splash goes only once the window it hands over to has been painted.
    PaintSeen mainPainted(&mainWindow);
    std::optional<bool> mainPaintedAtSplashHide;
    // Records at the splash's hide whether the main window had been painted yet; an empty optional
    // would mean the splash never hid.
    WhenHidden splashHidden(splash.get(), [&] { mainPaintedAtSplashHide = mainPainted.seen; });
    // SetUpSplashWindow runs in response to loaded, as the program wires it.
    connect(splash.get(), &SplashWindow::loaded, this,
            [&] { SetUpSplashWindow(splash.get(), brand); });

    // The display timer must exist, fire once, and not be running before show.
    auto *timer = splash->findChild<QTimer *>(QStringLiteral("Timer2"));
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QVERIFY(!timer->isActive());
    // The time runs from the end of the build, not while it goes on.
    bool timerActiveInBuild = true;
    // Connected after the SetUp connection, so it samples the timer once setup for loaded has run.
    // The timer must still be idle.
    connect(splash.get(), &SplashWindow::loaded, this,
            [&] { timerActiveInBuild = timer->isActive(); });
    bool mainVisibleAtTimeUp = false;
    bool splashVisibleAtTimeUp = true;
    // This slot is connected after the splash's own, so by the time it runs the timeUp handler is
    // expected to have shown the main window while the splash is still up.
    connect(timer, &QTimer::timeout, this, [&] {
        mainVisibleAtTimeUp = mainWindow.isVisible();
        splashVisibleAtTimeUp = splash->isVisible();
    });

    splash->show();
    // Generous timeouts cover slow test machines; the real waits are short.
    QVERIFY(loaded.wait(20000));
    QVERIFY(!timerActiveInBuild);
    QVERIFY(timeUp.wait(20000));
    QVERIFY(mainVisibleAtTimeUp);
    QVERIFY(splashVisibleAtTimeUp);
    QTRY_VERIFY(splash->isHidden());
    QCOMPARE(mainPaintedAtSplashHide, std::optional<bool>(true));
    QVERIFY(!timer->isActive());
    // timeUp fires exactly once, and the single-shot timer is not restarted.
    QCOMPARE(timeUp.size(), 1);
    // The splash starts the skin engine and wears the skin's style sheet.
    QCOMPARE(m_skin->engine().isStarted(), true);
    QCOMPARE(splash->styleSheet(), m_skin->styleSheet());

    ProgramLife life;
    life.setSplashWindow(splash.get());
    // Closing through ProgramLife must also hide the splash. The engine is released so later tests
    // start with it stopped.
    life.closeSplashWindow();
    QVERIFY(splash->isHidden());
    m_skin->engine().release();
}

void TestAppearance::helpAtStartUp_data()
{
    // The value "absent" means the key is not written at all.
    QTest::addColumn<QString>("stored"); // "absent" for no value
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("ticked");

    // Only a missing value or exactly "1" opens help, and only when the file exists. "01", "x" and
    // the empty string all count as off. Each value gives two rows, for example "\"0\", file
    // present".
    const QList<QPair<const char *, bool>> values{{"absent", true}, {"1", true},  {"0", false},
                                                  {"01", false},    {"x", false}, {"", false}};
    for (const auto &[value, opens] : values) {
        const QString name = value == QLatin1String("absent")
                                 ? QStringLiteral("absent")
                                 : QStringLiteral("\"%1\"").arg(QLatin1String(value));
        QTest::addRow("%s, file present", qPrintable(name)) << value << true << opens << opens;
        QTest::addRow("%s, file missing", qPrintable(name)) << value << false << false << false;
    }
}

void TestAppearance::helpAtStartUp()
{
    QFETCH(QString, stored);
    QFETCH(bool, fileThere);
    QFETCH(bool, shown);
    QFETCH(bool, ticked);

    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    if (stored != QLatin1String("absent"))
        settings.setValue("Settings", "showHelp", stored);
    if (fileThere)
        QVERIFY(QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), temp.filePath("Help.rtf")));
    RecordingPrompts prompts;
    QWidget owner;
    AuxiliaryWindows windows({}, temp.folder(), &settings, &prompts, &owner);
    // The executable folder does not exist, so the data folder is the only place the file can be
    // found.
    windows.setExecutableFolder(temp.filePath("bin"));

    // showHelpAtStartUp returns the same window, or null when help stays closed. A missing file
    // opens nothing and, unlike showHelp, asks no question.
    windows.prepareHelpAtStartUp();
    QCOMPARE(windows.helpWindow() != nullptr, shown);
    QCOMPARE(windows.showHelpAtStartUp(), windows.helpWindow());
    QVERIFY(prompts.calls().isEmpty());
    if (!shown)
        return;
    HelpWindow *help = windows.helpWindow();
    QVERIFY(help->isVisible());
    QCOMPARE(help->objectName(), QStringLiteral("Form8"));
    QCOMPARE(help->windowTitle(), QStringLiteral("Readme/Help"));
    QVERIFY(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The box's tick mirrors the stored setting that opened the window.
    QCOMPARE(help->findChild<QCheckBox *>("Check1")->isChecked(), ticked);
    QVERIFY(!help->findChild<QTextBrowser *>("rtf1")->toPlainText().isEmpty());
}

void TestAppearance::showAtStartupBoxStoresItsState()
{
    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    QVERIFY(QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), temp.filePath("Help.rtf")));
    RecordingPrompts prompts;
    QWidget owner;
    AuxiliaryWindows windows({}, temp.folder(), &settings, &prompts, &owner);
    windows.showHelp();
    auto *box = windows.helpWindow()->findChild<QCheckBox *>("Check1");
    QCOMPARE(box->text(), QStringLiteral("Show at Startup"));
    // With no stored value, the box starts ticked.
    QVERIFY(box->isChecked());
    box->click();
    // Reading through a new SettingsStore proves each click is written to the file at once. The
    // "absent" default would show if nothing had been written.
    QCOMPARE(SettingsStore(temp.settingsPath()).value("Settings", "showHelp", "absent"),
             QStringLiteral("0"));
    box->click();
    QCOMPARE(SettingsStore(temp.settingsPath()).value("Settings", "showHelp", "absent"),
             QStringLiteral("1"));
}

void TestAppearance::viewHelp()
{
    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    RecordingPrompts prompts;
    QWidget owner;
    BrandInfo brand;
    brand.ProductName = QStringLiteral("Kelvadin");
    AuxiliaryWindows windows(brand, temp.folder(), &settings, &prompts, &owner);
    // The help file is absent at first, so showHelp must warn instead of opening a window.
    windows.setExecutableFolder(temp.filePath("bin"));

    windows.showHelp();
    QVERIFY(!windows.helpWindow());
    QCOMPARE(prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = prompts.calls().first();
    // The warning names both the missing file and the data folder's path, under the product name
    // with a warning icon.
    QVERIFY2(call.text.contains("Help.rtf") && call.text.contains(temp.folder().path()),
             qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Kelvadin"));
    QCOMPARE(call.icon, Prompts::Icon::Warning);

    QVERIFY(QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), temp.filePath("Help.rtf")));
    windows.showHelp();
    QPointer<HelpWindow> first = windows.helpWindow();
    QVERIFY(first && first->isVisible());
    first->showMinimized();
    // A second request reuses the open window and restores it from minimised, without a new window
    // or another prompt.
    windows.showHelp();
    QCOMPARE(windows.helpWindow(), first.data());
    QVERIFY(!first->isMinimized());
    QCOMPARE(owner.findChildren<HelpWindow *>().size(), 1);
    QCOMPARE(prompts.calls().size(), 1);

    windows.closeHelp();
    // The window is deleted later, not at once, so QTRY waits until the QPointer goes null.
    QTRY_VERIFY(first.isNull());
}

void TestAppearance::helpLinksOpenOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://a.example/x" << true;
    QTest::newRow("https") << "https://a.example/x" << true;
    QTest::newRow("mailto") << "mailto:me@a.example" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://a.example" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("relative") << "other.rtf" << false;
    QTest::newRow("program's own scheme") << "kelvadin:help" << false;
}

void TestAppearance::helpLinksOpenOnlyWebAndMail()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    // A minimal RTF whose only content is a HYPERLINK field pointing at the row's link, shown as
    // the text "link".
    QVERIFY(temp.writeBytes("Help.rtf", "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"" +
                                            link.toUtf8() + "\"}}{\\fldrslt link}}}"));
    HelpWindow help(&settings, true);
    QList<QUrl> openedLinks;
    // Links are handed to this opener instead of any outside handler, so the test can see which
    // ones get through.
    help.setLinkOpener([&](const QUrl &url) { openedLinks << url; });
    QVERIFY(help.LoadHelp(temp.filePath("Help.rtf")));
    auto *text = help.findChild<QTextBrowser *>("rtf1");

    // The href is read from the first fragment of the first block, where the single field lies.
    const QUrl url(text->document()->begin().begin().fragment().charFormat().anchorHref());
    QCOMPARE(url, QUrl(link));
    // Only http, https and mailto are opened, with the scheme matched regardless of case. The
    // browser itself never follows any link: the text stays "link" and its source stays empty.
    Q_EMIT text->anchorClicked(url);
    QCOMPARE(openedLinks, opened ? QList<QUrl>{url} : QList<QUrl>{});
    QCOMPARE(text->document()->toPlainText(), QStringLiteral("link"));
    QVERIFY(text->source().isEmpty());
}

void TestAppearance::helpFileIsFound_data()
{
    QTest::addColumn<bool>("inDataFolder");
    QTest::addColumn<bool>("besideExecutable");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    // The search order is the data folder, then the executable's folder, then share/kelvadin under
    // the executable folder's parent. The first existing file wins, and nothing found gives an
    // empty string.
    QTest::newRow("in the data folder") << true << false << false << "data/Help.rtf";
    QTest::newRow("the data folder's file wins") << true << true << true << "data/Help.rtf";
    QTest::newRow("beside the executable, data elsewhere")
        << false << true << true << "prefix/bin/Help.rtf";
    QTest::newRow("in the installed data folder")
        << false << false << true << "prefix/share/kelvadin/Help.rtf";
    QTest::newRow("nowhere") << false << false << false << "";
}

void TestAppearance::helpFileIsFound()
{
    QFETCH(bool, inDataFolder);
    QFETCH(bool, besideExecutable);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    TempAppFolder temp;
    QDir root(temp.folder().path());
    QVERIFY(root.mkpath("data") && root.mkpath("prefix/bin") &&
            root.mkpath("prefix/share/kelvadin"));
    if (inDataFolder)
        QVERIFY(temp.writeBytes("data/Help.rtf", "{\\rtf1 own}"));
    else
        QVERIFY(root.mkpath("data/Help.rtf")); // a folder of that name is no help file
    if (besideExecutable)
        QVERIFY(temp.writeBytes("prefix/bin/Help.rtf", "{\\rtf1 built}"));
    if (installed)
        QVERIFY(temp.writeBytes("prefix/share/kelvadin/Help.rtf", "{\\rtf1 installed}"));

    const QString found =
        FindHelpFile(AppFolder(temp.filePath("data")), temp.filePath("prefix/bin"));
    QCOMPARE(found, expected.isEmpty() ? QString() : temp.filePath(expected));
}

void TestAppearance::aboutShowsBrand_data()
{
    QTest::addColumn<QString>("site");
    QTest::newRow("with a web site") << "forum.example";
    QTest::newRow("without a web site") << "";
}

void TestAppearance::aboutShowsBrand()
{
    QFETCH(QString, site);
    BrandInfo brand;
    brand.ProductName = QStringLiteral("Prodo");
    brand.CompanyName = QStringLiteral("Owner & Co");
    brand.WebSite = site;
    brand.VersionMajor = 2;
    brand.VersionMinor = 0;
    TempAppFolder temp;
    SettingsStore settings(temp.settingsPath());
    RecordingPrompts prompts;
    QWidget owner;
    AuxiliaryWindows windows(brand, temp.folder(), &settings, &prompts, &owner);
    windows.showAbout();
    AboutWindow *about = windows.aboutWindow();
    QVERIFY(about && about->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(about));

    QCOMPARE(about->objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(about->windowTitle(), QStringLiteral("About Prodo"));
    // Reads a named SkinLabel's text. A missing label would crash here, not fail cleanly.
    const auto value = [about](const char *name) {
        return about->findChild<SkinLabel *>(QLatin1String(name))->text();
    };
    QCOMPARE(value("Label1"), QStringLiteral("Prodo"));
    // The version is shown as major.minor, so 2 and 0 give "2.0".
    QCOMPARE(value("lblVersion"), QStringLiteral("2.0"));
    QCOMPARE(value("lblCompany"), QStringLiteral("Owner & Co"));
    QCOMPARE(value("lblWebsite"), site);
    QVERIFY(about->findChild<QLabel *>("Picture1")->pixmap().width() > 0);

    // Only copies visible within the window count. Without a web site, both its caption and its
    // value are hidden.
    QList<SkinLabel *> shownCaptions;
    for (SkinLabel *copy : copies(about)) {
        if (copy->isVisibleTo(about))
            shownCaptions << copy;
    }
    QStringList expected{"Owned By:", "Version:", "Website:"};
    if (site.isEmpty())
        expected.removeLast();
    QCOMPARE(sortedTexts(shownCaptions), expected);
    QCOMPARE(about->findChild<SkinLabel *>("lblWebsite")->isVisibleTo(about), !site.isEmpty());

    // A second showAbout reuses the open window.
    windows.showAbout();
    QCOMPARE(windows.aboutWindow(), about);
    QCOMPARE(owner.findChildren<AboutWindow *>().size(), 1);

    // Its Close button closes it; the window's own rows stay above the button.
    auto *close = about->findChild<QPushButton *>("cmdClose");
    QVERIFY(close && close->isVisible());
    QCOMPARE(close->text(), QStringLiteral("Close"));
    // The button must sit below the company row, so no row overlaps it.
    QVERIFY(close->y() > about->findChild<SkinLabel *>("lblCompany")->geometry().bottom());
    close->click();
    // Closing deletes the window, and aboutWindow() then returns null.
    QTRY_VERIFY(!windows.aboutWindow());
}

void TestAppearance::placeOver_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect screen(0, 0, 1920, 1040);
    // Rows centre the window on over and then clamp it into available. In "fits", the centre of
    // over is (500, 400), so 400x300 starts at (300, 250). At the right edge, centring gives x =
    // 1800, and 1800 + 600 > 1920 moves it to 1320. Above the top, y = -400 is clamped to 0. An
    // empty over centres on the screen: (960 - 200, 520 - 150) = (760, 370).
    QTest::newRow("fits: centred on the main window")
        << QRect(1500, 0, 400, 300) << QRect(100, 100, 800, 600) << screen
        << QRect(300, 250, 400, 300);
    QTest::newRow("larger than the main window: still centred on it")
        << QRect(0, 0, 1000, 800) << QRect(500, 200, 800, 600) << screen
        << QRect(400, 100, 1000, 800);
    QTest::newRow("main window at the right edge: pushed back on the screen")
        << QRect(0, 0, 600, 400) << QRect(1700, 100, 800, 600) << screen
        << QRect(1320, 200, 600, 400);
    QTest::newRow("main window above the top: below the top edge")
        << QRect(0, 0, 600, 400) << QRect(100, -500, 800, 600) << screen << QRect(200, 0, 600, 400);
    QTest::newRow("too big: shrunk to the available area")
        << QRect(0, 0, 2500, 1200) << QRect(100, 100, 800, 600) << screen << screen;
    // The height 1100 becomes 1040 and y clamps to 0, while the width and x (500 - 300 = 200) stay
    // as in a fitting window.
    QTest::newRow("too tall: only its height shrinks")
        << QRect(0, 0, 600, 1100) << QRect(100, 100, 800, 600) << screen
        << QRect(200, 0, 600, 1040);
    QTest::newRow("second screen: on the main window's screen")
        << QRect(0, 0, 400, 300) << QRect(2000, 100, 800, 600) << QRect(1920, 0, 1280, 1024)
        << QRect(2200, 250, 400, 300);
    QTest::newRow("no main window: centred on the screen")
        << QRect(0, 0, 400, 300) << QRect() << screen << QRect(760, 370, 400, 300);
}

void TestAppearance::placeOver()
{
    QFETCH(QRect, window);
    QFETCH(QRect, over);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(PlaceOver(window, over, available), placed);
}

void TestAppearance::mainWindowClosingFollowsSeparateBrowserWindow_data()
{
    QTest::addColumn<bool>("separateOpen");
    QTest::addColumn<bool>("exitMenu");
    QTest::addColumn<bool>("endsAtOnce");
    // Closing the main window ends the program at once unless the separate window is open. File >
    // Exit ends it even then.
    QTest::newRow("no separate window") << false << false << true;
    QTest::newRow("separate window open") << true << false << false;
    QTest::newRow("separate window open, File > Exit") << true << true << true;
}

void TestAppearance::mainWindowClosingFollowsSeparateBrowserWindow()
{
    QFETCH(bool, separateOpen);
    QFETCH(bool, exitMenu);
    QFETCH(bool, endsAtOnce);
    ProgramLife windows;
    // The engine is started so the test can see whether ending the program stops it.
    m_skin->engine().attach(&*m_skin);
    QVERIFY(m_skin->engine().start());
    SeparateWindow separate;
    windows.setSeparateBrowserWindow(&separate, &SeparateWindow::closed);
    if (separateOpen)
        separate.show();
    QSignalSpy ended(&windows, &ProgramLife::programEndRequested);

    windows.handleMainWindowClosed(exitMenu);
    QCOMPARE(ended.size(), endsAtOnce ? 1 : 0);
    // While the end waits for the separate window, the main window is recorded as closed and the
    // skin engine keeps running.
    QCOMPARE(windows.MainWindowClosed(), !endsAtOnce);
    QCOMPARE(m_skin->engine().isStarted(), !endsAtOnce);

    // In every row, exactly one end request exists after the separate window closes, so rows that
    // already ended get no second one, and the engine is stopped.
    separate.close();
    QCOMPARE(ended.size(), 1);
    QVERIFY(!m_skin->engine().isStarted());
}

void TestAppearance::anotherStartBringsTheOpenWindowToTheFront()
{
    ProgramLife windows;
    QWidget mainWindow;
    SeparateWindow separate;
    windows.setMainWindow(&mainWindow);
    windows.setSeparateBrowserWindow(&separate, &SeparateWindow::closed);
    mainWindow.show();
    separate.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    // bringToFront must restore a minimised main window and activate it. QTRY allows for the
    // window system acting asynchronously.
    mainWindow.showMinimized();
    QTRY_VERIFY(mainWindow.isMinimized());
    windows.bringToFront();
    QTRY_VERIFY(!mainWindow.isMinimized());
    QTRY_VERIFY(mainWindow.isActiveWindow());

    // With the main window closed, the separate browser window is the one to show.
    mainWindow.close();
    // With the main window closed, the separate window is activated instead.
    windows.bringToFront();
    QTRY_VERIFY(separate.isActiveWindow());
}

int main(int argc, char *argv[])
{
    // Widgets need a QApplication. QTEST_SET_MAIN_SOURCE_PATH sets the source path that
    // QFINDTESTDATA searches.
    QApplication app(argc, argv);
    TestAppearance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appearance.moc"
