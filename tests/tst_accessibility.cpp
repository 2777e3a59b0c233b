#include "appearance/skin.h"
#include "appearance/skinlabel.h"
#include "browser/browserprofile.h"
#include "shell/mainwindow.h"
#include "support/mainwindowfixture.h"
#include "support/webenginetestmain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {
// What a screen reader lets the user reach and work; menu items have their captions. A text
// the user can move into, like the help, is read by its name first.
bool isInteractive(const QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::PageTab:
        return true;
    case QAccessible::StaticText:
        return iface->state().focusable && !qobject_cast<QLabel *>(iface->object());
    default:
        return qobject_cast<QWebEngineView *>(iface->object());
    }
}

// A control's parts (a list's rows, a combo box's pop-up, the page in the web view) speak for
// themselves; so do a tab bar's own scroll arrows beside its tabs.
bool isPartOfItsControl(const QAccessibleInterface *iface)
{
    const QAccessibleInterface *parent = iface->parent();
    return parent && parent->role() == QAccessible::PageTabList &&
           iface->role() != QAccessible::PageTab;
}

// What a listener tells apart: the role and the spoken words.
QString spoken(const QAccessibleInterface *iface)
{
    return QString::number(iface->role()) + QLatin1Char('/') +
           iface->text(QAccessible::Name).remove(QLatin1Char('&')).simplified().toCaseFolded();
}

QString describe(const QAccessibleInterface *iface)
{
    const QObject *object = iface->object();
    return QStringLiteral("%1 (role %2, \"%3\")")
        .arg(object ? object->objectName() : QStringLiteral("?"))
        .arg(iface->role())
        .arg(iface->text(QAccessible::Name));
}

// Walks the window's accessibility tree and lists what a screen reader would stumble over.
class TreeCheck
{
public:
    explicit TreeCheck(QWidget *window)
    {
        for (const SkinLabel *copy : window->findChildren<SkinLabel *>()) {
            if (copy->original())
                m_replaced.insert(copy->original());
        }
        walk(QAccessible::queryAccessibleInterface(window));
        for (QAccessibleInterface *control : std::as_const(m_controls))
            checkLabels(control);
    }

    QStringList problems;

private:
    // The frames around the control: a control named after its frame tells nothing of itself.
    void walk(QAccessibleInterface *iface, QStringList frames = {})
    {
        if (!iface || isPartOfItsControl(iface))
            return;
        m_inTree.insert(iface);
        if (m_replaced.contains(iface->object()))
            problems << QStringLiteral("replaced label in the tree: ") + describe(iface);
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (isInteractive(iface)) {
            if (name.isEmpty())
                problems << QStringLiteral("no name: ") + describe(iface);
            else if (frames.contains(name))
                problems << QStringLiteral("named after its frame: ") + describe(iface);
            else if (m_spoken.contains(spoken(iface)))
                problems << QStringLiteral("same name as another: ") + describe(iface);
            m_spoken.insert(spoken(iface));
            m_controls << iface;
            return;
        }
        if (iface->role() == QAccessible::Grouping)
            frames << name;
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), frames);
    }

    // A field names the label a reader shows, and only that one (besides its frame).
    void checkLabels(QAccessibleInterface *iface)
    {
        int labels = 0;
        for (const auto &[label, relation] : iface->relations(QAccessible::Label)) {
            labels += qobject_cast<QLabel *>(label->object()) ? 1 : 0;
            if (!m_inTree.contains(label))
                problems << QStringLiteral("labelled by a label outside the tree: ") +
                                describe(iface);
        }
        if (labels > 1)
            problems << QStringLiteral("more than one label: ") + describe(iface);
    }

    QSet<const QObject *> m_replaced;
    QSet<const QAccessibleInterface *> m_inTree;
    QSet<QString> m_spoken;
    QList<QAccessibleInterface *> m_controls;
};
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

public:
    explicit TestAccessibility(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyControlHasItsOwnName_data();
    void everyControlHasItsOwnName();

private:
    AppFolder m_profileFolder;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<Skin> m_skin;
};

void TestAccessibility::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_profile = CreateBrowserProfile(m_profileFolder, this);
    m_skin = std::make_unique<Skin>();
}

void TestAccessibility::cleanupTestCase()
{
    delete m_profile;
    m_profile = nullptr;
    m_skin.reset();
}

void TestAccessibility::everyControlHasItsOwnName_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("skinning");
    for (const char *window : {"Form1", "Form3", "frmCustom", "Form8", "frmAbout", "frmWebsite"}) {
        for (bool skinning : {true, false}) {
            QTest::addRow("%s, skin %s", window, skinning ? "on" : "off")
                << QString::fromLatin1(window) << skinning;
        }
    }
}

void TestAccessibility::everyControlHasItsOwnName()
{
    QFETCH(QString, window);
    QFETCH(bool, skinning);
    MainWindowFixture f(m_profile);
    f.brand.SkinningEnabled = skinning;
    QVERIFY(QFile::copy(QStringLiteral(KELVADIN_HELP_RTF), f.temp.filePath("Help.rtf")));
    MainWindow &main = f.create();
    QVERIFY(main.LoadMainWindow());

    // Each window opened the way the user opens it.
    if (window == QLatin1String("Form3")) {
        f.control<QToolButton>("cmdSave")->click();
        f.control<QToolButton>("cmdLoad")->click();
    } else if (window == QLatin1String("frmCustom")) {
        f.control<QToolButton>("cmdOptions")->click();
    } else if (window == QLatin1String("Form8")) {
        f.menuItem("aboutMenuItem(0)")->trigger();
    } else if (window == QLatin1String("frmAbout")) {
        f.menuItem("mnuAboutItem(0)")->trigger();
    } else if (window == QLatin1String("frmWebsite")) {
        f.control<QToolButton>("Command1")->click();
    }
    QWidget *shown = window == main.objectName() ? &main : f.control<QWidget>(window);
    QVERIFY(shown);
    QVERIFY(f.prompts.calls().isEmpty());

    const TreeCheck check(shown);
    QVERIFY2(check.problems.isEmpty(), qPrintable(check.problems.join(QLatin1Char('\n'))));
}

KELVADIN_WEBENGINE_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
