/*
 * Checks every window of the program, opened through the main window's own buttons and menus, for
 * captions that do not fit and for where dialogs appear. For each descendant widget of a window,
 * clippedCaptions skips hidden widgets and status texts and asks captionRoom for the pixels the
 * caption needs and the pixels its control gives it. Tab bars are checked tab by tab instead.
 * Every fault becomes one text line, and the lines are reported together. One browser profile and
 * one Skin are built in initTestCase for all rows, while each row gets a fresh MainWindowFixture
 * through open.
 */
#include "appearance/skin.h"
#include "browser/browserprofile.h"
#include "support/mainwindowfixture.h"
#include "support/programschemes.h"
#include "support/tempappfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWebEngineProfile>

#include <memory>

// Every window of the program, opened the way the user opens it, shows every caption whole
// and opens over the main window, on its screen. Run at several screen densities by CTest.
namespace {

int textWidth(const QWidget *control, const QString &text)
{
    // TextShowMnemonic hides the shortcut ampersand, so "&Open" is measured as "Open".
    return control->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

int iconRoom(const QAbstractButton *button)
{
    // Four pixels of gap go beside any icon, so a 16-pixel icon takes 20 and a button without one
    // takes none.
    return button->icon().isNull() ? 0 : button->iconSize().width() + 4;
}

// The option is filled as for painting this button, so the style's metrics and rectangles match
// its real state, text and icon.
QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

QRect groupBoxTitle(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    // Both subcontrols are requested so that the style places the label against the frame, as it
    // does when painting.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

// The room a caption needs and the room its control gives it, in pixels; nothing for a control
// without a caption.
struct Room
{
    int needed = 0;
    int given = 0;
};

std::optional<Room> pushButtonRoom(const QPushButton *button)
{
    const QStyleOptionButton option = buttonOption(button);
    QStyle *style = button->style();
    // Needed is text plus icon room plus the style's button margin, for example 60 + 20 + 6 = 86;
    // given is the width of the contents rectangle the style leaves inside the button.
    return Room{textWidth(button, button->text()) + iconRoom(button) +
                    style->pixelMetric(QStyle::PM_ButtonMargin, &option, button),
                style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()};
}

std::optional<Room> checkRoom(const QAbstractButton *button, QStyle::SubElement contents)
{
    const QStyleOptionButton option = buttonOption(button);
    // The contents rectangle already lies beside the indicator, so only text and icon are set
    // against it.
    return Room{textWidth(button, button->text()) + iconRoom(button),
                button->style()->subElementRect(contents, &option, button).width()};
}

std::optional<Room> labelRoom(const QLabel *label)
{
    // A label showing a pixmap, or with no text, has no caption to check.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    if (label->wordWrap())
        return Room{label->heightForWidth(label->width()), label->height()};
    return Room{label->sizeHint().width(), label->width()};
}

std::optional<Room> groupBoxRoom(const QGroupBox *box)
{
    const QRect title = groupBoxTitle(box);
    // Whichever reaches further, the style's title rectangle or the text measured from that
    // rectangle's left, plus one, because QRect::right() is inclusive; the room given is the whole
    // box width.
    return Room{qMax(title.right(), title.left() + textWidth(box, box->title())) + 1, box->width()};
}

std::optional<Room> captionRoom(const QWidget *control)
{
    // Widgets named with the qt_ prefix are skipped.
    if (control->objectName().startsWith(QLatin1String("qt_")))
        return std::nullopt;
    if (auto *button = qobject_cast<const QPushButton *>(control))
        return pushButtonRoom(button);
    if (auto *button = qobject_cast<const QToolButton *>(control))
        return Room{button->sizeHint().width(), button->width()};
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return checkRoom(box, QStyle::SE_CheckBoxContents);
    if (auto *radio = qobject_cast<const QRadioButton *>(control))
        return checkRoom(radio, QStyle::SE_RadioButtonContents);
    if (auto *label = qobject_cast<const QLabel *>(control))
        return labelRoom(label);
    if (auto *box = qobject_cast<const QGroupBox *>(control))
        return groupBoxRoom(box);
    return std::nullopt;
}

// A caption its parents cut off is clipped too, however wide its control is; of a frame, only
// the title counts.
bool insideItsParents(const QWidget *control)
{
    const auto *box = qobject_cast<const QGroupBox *>(control);
    const QRect caption = box ? groupBoxTitle(box) : control->rect();
    QRect shown = caption;
    // Each step moves the rectangle into the parent's coordinates and trims it to the parent's
    // area, up to the window. Any trim changes the size.
    for (const QWidget *w = control; !w->isWindow(); w = w->parentWidget())
        shown = shown.translated(w->pos()).intersected(w->parentWidget()->rect());
    return shown.size() == caption.size();
}

QStringList clippedTabs(const QTabBar *tabs)
{
    QStringList clipped;
    // The style's horizontal padding per tab is added to the text width; a tab also fails when it
    // lies partly outside the bar.
    const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        const int needed = textWidth(tabs, tabs->tabText(i)) + space;
        if (tab.width() < needed || !tabs->rect().contains(tab))
            clipped << QStringLiteral("tab \"%1\": needs %2, has %3")
                           .arg(tabs->tabText(i))
                           .arg(needed)
                           .arg(tab.width());
    }
    return clipped;
}

// Status texts come and go with the pages: they are not captions.
bool isStatusText(const QWidget *control)
{
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        // The walk starts at the control itself, so a status bar counts as well as everything
        // inside it; StatusPanels is matched by class name.
        if (qobject_cast<const QStatusBar *>(w) || w->inherits("StatusPanels"))
            return true;
    }
    return false;
}

QStringList clippedCaptions(const QWidget *window)
{
    QStringList clipped;
    // findChildren searches recursively, so nested controls are reached too.
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        // isVisibleTo judges visibility relative to the window, ignoring whether the window itself
        // is shown.
        if (!control->isVisibleTo(window) || isStatusText(control))
            continue;
        if (auto *tabs = qobject_cast<const QTabBar *>(control)) {
            clipped << clippedTabs(tabs);
            continue;
        }
        const std::optional<Room> room = captionRoom(control);
        if (!room)
            continue;
        const QString name = QStringLiteral("%1 %2").arg(
            QLatin1String(control->metaObject()->className()), control->objectName());
        // At most one of "too narrow" and "cut off" is reported per control, with the width check
        // first.
        if (room->needed > room->given)
            clipped << QStringLiteral("%1: needs %2, has %3")
                           .arg(name)
                           .arg(room->needed)
                           .arg(room->given);
        else if (!insideItsParents(control))
            clipped << QStringLiteral("%1: cut off by its parent").arg(name);
        // A button widened for its caption must not run into the next one.
        if (!qobject_cast<const QAbstractButton *>(control))
            continue;
        // Geometries of direct siblings share the parent's coordinates, so they can be compared
        // directly; an overlap is reported once from each of the two buttons.
        for (const QAbstractButton *other :
             control->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            if (other != control && other->isVisibleTo(window) &&
                other->geometry().intersects(control->geometry()))
                clipped << QStringLiteral("%1: runs into %2").arg(name, other->objectName());
        }
    }
    return clipped;
}

} // namespace

class TestCaptions : public QObject
{
    Q_OBJECT

public:
    explicit TestCaptions(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void captionsAreShownWhole_data();
    void captionsAreShownWhole();
    void windowsOpenOverTheMainWindow_data();
    void windowsOpenOverTheMainWindow();

private:
    QWidget *open(MainWindowFixture &f, const QString &windowName);

    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<Skin> m_skin;
};

void TestCaptions::initTestCase()
{
    // One profile serves every row; each fixture is handed this same pointer.
    m_profile = CreateBrowserProfile(m_profileFolder, this);
    m_skin = std::make_unique<Skin>();
}

void TestCaptions::cleanupTestCase()
{
    delete m_profile;
    m_profile = nullptr;
    m_skin.reset();
}

// Opens the main window and, through it, the named window, as the user does.
QWidget *TestCaptions::open(MainWindowFixture &f, const QString &windowName)
{
    if (!QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), f.temp.filePath("Help.rtf")))
        return nullptr;
    // The setting is written before create() so that the new main window reads it.
    f.settings.setValue("Settings", "showHelp", "0");
    MainWindow &window = f.create();
    if (!window.LoadMainWindow())
        return nullptr;
    window.showAfterSplash();
    if (!QTest::qWaitForWindowExposed(&window))
        return nullptr;
    // Each window name maps to the control or menu item that opens it; Form1 is the main window
    // itself and needs no action.
    if (windowName == QLatin1String("Form3"))
        f.control<QToolButton>("cmdLoad")->click();
    else if (windowName == QLatin1String("frmCustom"))
        f.control<QToolButton>("cmdOptions")->click();
    else if (windowName == QLatin1String("frmWebsite"))
        f.control<QToolButton>("Command1")->click();
    else if (windowName == QLatin1String("Form8"))
        f.menuItem("aboutMenuItem(0)")->trigger();
    else if (windowName == QLatin1String("frmAbout"))
        f.menuItem("mnuAboutItem(0)")->trigger();
    // Any window that fails to appear gives nullptr, which the test's QVERIFY then reports.
    QWidget *opened =
        windowName == QLatin1String("Form1") ? f.window.get() : f.control<QWidget>(windowName);
    if (!opened || !QTest::qWaitForWindowExposed(opened))
        return nullptr;
    return opened;
}

void TestCaptions::captionsAreShownWhole_data()
{
    QTest::addColumn<QString>("windowName");
    QTest::addColumn<bool>("skinned");
    // Six windows, each plain and skinned, make twelve rows.
    for (const char *name : {"Form1", "Form3", "frmCustom", "Form8", "frmAbout", "frmWebsite"}) {
        for (bool skinned : {false, true})
            QTest::addRow("%s, %s", name, skinned ? "skinned" : "plain")
                << QString::fromLatin1(name) << skinned;
    }
}

void TestCaptions::captionsAreShownWhole()
{
    QFETCH(QString, windowName);
    QFETCH(bool, skinned);
    MainWindowFixture f(m_profile);
    // Skinning is chosen before open so the main window is built with it.
    f.brand.SkinningEnabled = skinned;
    QWidget *window = open(f, windowName);
    QVERIFY(window);
    const QStringList clipped = clippedCaptions(window);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
}

void TestCaptions::windowsOpenOverTheMainWindow_data()
{
    QTest::addColumn<QString>("windowName");
    for (const char *name : {"Form3", "frmCustom", "Form8", "frmAbout"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCaptions::windowsOpenOverTheMainWindow()
{
    QFETCH(QString, windowName);
    MainWindowFixture f(m_profile);
    QWidget *window = open(f, windowName);
    QVERIFY(window);
    const QRect mainWindow = f.window->frameGeometry();
    const QRect opened = window->frameGeometry();
    const QRect available = f.window->screen()->availableGeometry();
    // The whole frame, title bar included, must lie in the screen's area left free by panels.
    QVERIFY2(available.contains(opened), qPrintable(windowName));
    // Centred on the main window, unless the screen's edge pushed it aside.
    const QPoint offCentre = opened.center() - mainWindow.center();
    // A window flush against any side of the free area counts as pushed aside by the edge.
    const bool atEdge = opened.left() == available.left() || opened.top() == available.top() ||
                        opened.right() == available.right() ||
                        opened.bottom() == available.bottom();
    // Up to two pixels of rounding are allowed: an offset of (1, 1) passes, while (3, 0) fails
    // unless the window is at an edge.
    QVERIFY2(offCentre.manhattanLength() <= 2 || atEdge,
             qPrintable(QStringLiteral("%1 is %2, %3 off the main window's centre")
                            .arg(windowName)
                            .arg(offCentre.x())
                            .arg(offCentre.y())));
}

int main(int argc, char *argv[])
{
    // A screen that holds every window as designed, also at twice the scale, unless the run
    // names a screen of its own.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KELVADIN_TEST_SCREEN);
    const TempAppFolder profileFolder;
    RegisterProgramSchemes();
    QApplication app(argc, argv);
    // The check runs after QApplication exists, and a failed folder ends the run with 1 before any
    // test.
    if (!profileFolder.isValid())
        return 1;
    TestCaptions test(profileFolder.folder());
    // This records the source directory, so QFINDTESTDATA can look for files beside this test.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_captions.moc"
