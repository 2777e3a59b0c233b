#include "common/settingsstore.h"
#include "formatting/convertmessage.h"
#include "formatting/markuptemplate.h"
#include "formatting/templateeditor.h"
#include "support/tempappfolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
const char *const BoxColumns[] = {"txtName",     "txtLinkOpen01", "txtLinkOpen02", "txtLinkClose",
                                  "txtMailCall", "txtMailOpen01", "txtMailOpen02", "txtMailClose"};
const QStringList EmptyRow(std::size(BoxColumns), QString());
} // namespace

// A template editor over a store loaded from a temporary settings file, opened as the main
// window opens it.
class EditorFixture
{
public:
    EditorFixture() : settings(temp.settingsPath()) {}
    ~EditorFixture() { delete editor; }

    void open()
    {
        if (!editor) {
            LoadTemplates(store, settings);
            editor = new TemplateEditor(store, settings);
            applied =
                std::make_unique<QSignalSpy>(editor.data(), &TemplateEditor::templatesApplied);
        }
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }

    template <typename T> T *control(const QString &name) const
    {
        return editor->findChild<T *>(name);
    }
    QLineEdit *box(const char *column, int row) const
    {
        return control<QLineEdit>(QStringLiteral("%1(%2)").arg(QLatin1String(column)).arg(row));
    }
    QStringList rowTexts(int row) const
    {
        QStringList texts;
        for (const char *column : BoxColumns)
            texts.append(box(column, row)->text());
        return texts;
    }
    void click(const QString &name) const
    {
        QWidget *widget = control<QWidget>(name);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void saveAndClose() const { click("Command1"); }
    // The value stored under a key, as a fresh settings store reads it.
    QString stored(const QString &key) const
    {
        return SettingsStore(temp.settingsPath()).value("data", key, "absent");
    }

    TempAppFolder temp;
    SettingsStore settings;
    TemplateStore store;
    QPointer<TemplateEditor> editor;
    std::unique_ptr<QSignalSpy> applied;
};

class TestTemplateEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designedPositions_data();
    void designedPositions();
    void captions();
    void opensFilledWithBuiltInRowsLocked();
    void filledCustomRowIsSavedAndOffered();
    void delOnCustomRowRemovesDialect();
    void unlockedDelOnRowZeroRemovesHtmlForGood();
    void relockingLocksOnlyBuiltInRows();
    void closeBoxDiscardsEdits();
    void reopensAsLeftAfterSaveAndClose();
    void mailFormIsSavedAndUsed();
};

void TestTemplateEditor::designedPositions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("first number label") << "Label7" << QRect(120, 1560, 135, 285);
    QTest::newRow("last number label") << "Label14" << QRect(120, 4080, 135, 285);
    QTest::newRow("name of row 0") << "txtName(0)" << QRect(240, 1560, 1215, 285);
    QTest::newRow("link open of row 3") << "txtLinkOpen01(3)" << QRect(1560, 2640, 1215, 285);
    QTest::newRow("link middle of row 5") << "txtLinkOpen02(5)" << QRect(2880, 3360, 1215, 285);
    QTest::newRow("link end of row 6") << "txtLinkClose(6)" << QRect(4200, 3720, 1215, 285);
    QTest::newRow("email of row 7") << "txtMailCall(7)" << QRect(5520, 4080, 1215, 285);
    QTest::newRow("e-mail open of row 0") << "txtMailOpen01(0)" << QRect(7800, 1560, 1455, 285);
    QTest::newRow("e-mail middle of row 4") << "txtMailOpen02(4)" << QRect(9360, 3000, 1455, 285);
    QTest::newRow("e-mail close of row 7") << "txtMailClose(7)" << QRect(10920, 4080, 1455, 285);
    QTest::newRow("del of row 0") << "cmdDel(0)" << QRect(6840, 1560, 795, 285);
    QTest::newRow("del of row 7") << "cmdDel(7)" << QRect(6840, 4080, 795, 285);
    QTest::newRow("check box") << "Check1" << QRect(240, 4560, 3615, 255);
    QTest::newRow("save button") << "Command1" << QRect(4200, 4440, 2535, 375);
}

void TestTemplateEditor::designedPositions()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    EditorFixture f;
    f.open();
    const double pixelsPerTwip = f.editor->logicalDpiX() / 1440.0;
    const QRect expected(qRound(twips.x() * pixelsPerTwip), qRound(twips.y() * pixelsPerTwip),
                         qRound(twips.width() * pixelsPerTwip),
                         qRound(twips.height() * pixelsPerTwip));
    QWidget *control = f.control<QWidget>(name);
    QVERIFY(control);
    // Every control keeps its place; a caption wider than its control widens it.
    QCOMPARE(control->pos(), expected.topLeft());
    QCOMPARE(control->height(), expected.height());
    QVERIFY(control->width() >= expected.width());
    QVERIFY2(f.editor->rect().contains(control->geometry()), "inside the window");
}

void TestTemplateEditor::captions()
{
    EditorFixture f;
    f.open();
    QCOMPARE(f.editor->objectName(), QStringLiteral("frmCustom"));
    QCOMPARE(f.editor->windowTitle(), QStringLiteral("Custom Message Templates"));
    QCOMPARE(f.control<QLabel>("Label6")->text(),
             QStringLiteral(
                 "You may use this form to create custom templates for message insertion.  Just "
                 "enter the name, and the required parameters.  Your template will then be "
                 "displayed in the drop down box on the main form.  We don't recommend changing "
                 "the default templates, but if they become outdated you may wish to update "
                 "them."));
    const QList<std::pair<QString, QString>> headings{
        {"Label1", "Name"},           {"Label2", "Link Open"},    {"Label3", "Link Middle"},
        {"Label4", "Link End"},       {"Label5", "Email"},        {"Label15", "E-mail open"},
        {"Label16", "E-mail middle"}, {"Label17", "E-mail close"}};
    for (const auto &[name, caption] : headings) {
        const QLabel *heading = f.control<QLabel>(name);
        QCOMPARE(heading->text(), caption);
        QVERIFY2(heading->sizeHint().width() <= heading->width(), qPrintable(caption + " fits"));
    }
    QVERIFY(!f.control<QLabel>("Label15")->toolTip().isEmpty());
    QVERIFY(!f.box("txtMailClose", 3)->toolTip().isEmpty());
    for (int row = 0; row < TemplateEditor::RowCount; ++row) {
        QCOMPARE(f.control<QLabel>(QStringLiteral("Label%1").arg(row + 7))->text(),
                 QString::number(row + 1));
        QCOMPARE(f.control<QPushButton>(QStringLiteral("cmdDel(%1)").arg(row))->text(),
                 QStringLiteral("del"));
    }
    QCOMPARE(f.control<QCheckBox>("Check1")->text(),
             QStringLiteral("Enable changing of default templates"));
    QCOMPARE(f.control<QPushButton>("Command1")->text(), QStringLiteral("Save and Close"));
}

void TestTemplateEditor::opensFilledWithBuiltInRowsLocked()
{
    EditorFixture f;
    f.settings.setValue("data", "cust05LinkOpen01", "[x=");
    f.open();
    QCOMPARE(f.rowTexts(0),
             (QStringList{"html", "<a href='", "'>", "</a>", "mailto:", "", "", ""}));
    QCOMPARE(f.rowTexts(1),
             (QStringList{"ubb", "[url=", "]", "[/url]", "mailto:", "[email=", "]", "[/email]"}));
    QCOMPARE(f.rowTexts(2),
             (QStringList{"ezboard", "[link=", "]", "[/link]", "mailto:", "", "", ""}));
    QCOMPARE(f.rowTexts(7), (QStringList{"", "[x=", "", "", "", "", "", ""}));
    QVERIFY(!f.control<QCheckBox>("Check1")->isChecked());
    for (int row = 0; row < TemplateEditor::RowCount; ++row) {
        const bool editable = row >= 3;
        for (const char *column : BoxColumns)
            QCOMPARE(f.box(column, row)->isEnabled(), editable);
        QCOMPARE(f.control<QPushButton>(QStringLiteral("cmdDel(%1)").arg(row))->isEnabled(),
                 editable);
    }
}

void TestTemplateEditor::filledCustomRowIsSavedAndOffered()
{
    EditorFixture f;
    f.open();
    const QStringList pieces{"bb", "[url=", "]", "[/url]", "mailto:"};
    for (int c = 0; c < pieces.size(); ++c)
        QTest::keyClicks(f.box(BoxColumns[c], 3), pieces[c]);

    f.saveAndClose();
    QVERIFY(!f.editor->isVisible());
    QCOMPARE(f.applied->size(), 1);
    QCOMPARE(f.store.dialectNames(), (QStringList{"text", "html", "ubb", "ezboard", "bb"}));
    QCOMPARE(f.store.slot(3), (MarkupTemplate{"bb", "[url=", "]", "[/url]", "mailto:"}));
    QCOMPARE(f.stored("cust01Name"), QStringLiteral("bb"));
    QCOMPARE(f.stored("cust01LinkClose01"), QStringLiteral("[/url]"));
    QCOMPARE(f.stored("htmlName"), QStringLiteral("html"));
}

void TestTemplateEditor::delOnCustomRowRemovesDialect()
{
    EditorFixture f;
    f.settings.setValue("data", "cust02Name", "mine");
    f.settings.setValue("data", "cust02MailCall01", "mail:");
    f.settings.setValue("data", "cust02MailClose01", "[/mail]");
    f.open();
    QCOMPARE(f.store.dialectNames().last(), QStringLiteral("mine"));

    f.click("cmdDel(4)");
    QCOMPARE(f.rowTexts(4), EmptyRow);
    QCOMPARE(f.store.slot(4).Name, QStringLiteral("mine"));
    f.saveAndClose();
    QCOMPARE(f.store.dialectNames(), (QStringList{"text", "html", "ubb", "ezboard"}));
    for (const char *field : {"Name", "LinkOpen01", "LinkOpen02", "LinkClose01", "MailCall01",
                              "MailOpen01", "MailOpen02", "MailClose01"})
        QCOMPARE(f.stored(QStringLiteral("cust02") + QLatin1String(field)), QString(""));
}

void TestTemplateEditor::unlockedDelOnRowZeroRemovesHtmlForGood()
{
    EditorFixture f;
    f.open();
    QVERIFY(!f.control<QPushButton>("cmdDel(0)")->isEnabled());
    f.click("Check1");
    QVERIFY(f.control<QCheckBox>("Check1")->isChecked());
    QVERIFY(!f.box("txtName", 0)->isEnabled());
    f.click("cmdDel(0)");
    QCOMPARE(f.rowTexts(0), EmptyRow);
    f.saveAndClose();

    QCOMPARE(f.store.dialectNames(), (QStringList{"text", "ubb", "ezboard"}));
    TemplateStore reloaded;
    LoadTemplates(reloaded, SettingsStore(f.temp.settingsPath()));
    QCOMPARE(reloaded.slot(0), MarkupTemplate{});
    QCOMPARE(reloaded.dialectNames(), (QStringList{"text", "ubb", "ezboard"}));
}

void TestTemplateEditor::relockingLocksOnlyBuiltInRows()
{
    EditorFixture f;
    f.open();
    f.click("Check1");
    QVERIFY(f.box("txtMailCall", 2)->isEnabled());
    QVERIFY(f.box("txtMailOpen01", 1)->isEnabled());
    f.click("Check1");
    for (int row = 0; row < 3; ++row) {
        QVERIFY(!f.box("txtLinkOpen01", row)->isEnabled());
        QVERIFY(!f.box("txtMailCall", row)->isEnabled());
        QVERIFY(!f.box("txtMailClose", row)->isEnabled());
        QVERIFY(!f.control<QPushButton>(QStringLiteral("cmdDel(%1)").arg(row))->isEnabled());
    }
    for (const char *column : BoxColumns)
        QVERIFY(f.box(column, 3)->isEnabled());
    QVERIFY(f.control<QPushButton>("cmdDel(3)")->isEnabled());
}

void TestTemplateEditor::closeBoxDiscardsEdits()
{
    EditorFixture f;
    f.open();
    QTest::keyClicks(f.box("txtName", 5), "lost");
    f.click("Check1");
    f.click("cmdDel(1)");

    QVERIFY(f.editor->close());
    QTRY_VERIFY(f.editor.isNull());
    QCOMPARE(f.store.slot(1).Name, QStringLiteral("ubb"));
    QCOMPARE(f.store.slot(5).Name, QString());
    QCOMPARE(f.stored("cust03Name"), QStringLiteral("absent"));

    f.open();
    QCOMPARE(f.rowTexts(1),
             (QStringList{"ubb", "[url=", "]", "[/url]", "mailto:", "[email=", "]", "[/email]"}));
    QCOMPARE(f.box("txtName", 5)->text(), QString());
    QVERIFY(!f.control<QCheckBox>("Check1")->isChecked());
}

void TestTemplateEditor::reopensAsLeftAfterSaveAndClose()
{
    EditorFixture f;
    f.open();
    f.click("Check1");
    QTest::keyClicks(f.box("txtName", 6), "six");
    f.saveAndClose();
    // The boxes are not read from the store again when the window comes back.
    f.store.slot(6).Name = QStringLiteral("changed elsewhere");

    f.open();
    QCOMPARE(f.box("txtName", 6)->text(), QStringLiteral("six"));
    QVERIFY(f.control<QCheckBox>("Check1")->isChecked());
    QVERIFY(f.box("txtLinkOpen01", 0)->isEnabled());
}

void TestTemplateEditor::mailFormIsSavedAndUsed()
{
    EditorFixture f;
    f.open();
    const QStringList pieces{"bb", "[url=", "]", "[/url]", "mailto:", "[mail to=", "]", "[/mail]"};
    for (int c = 0; c < pieces.size(); ++c)
        QTest::keyClicks(f.box(BoxColumns[c], 5), pieces[c]);
    f.saveAndClose();

    const QString converted = "[mail to=me@a.example]me@a.example[/mail]\r\n\r\n";
    QCOMPARE(OutgoingMessage("me@a.example", "bb", f.store), converted);
    QCOMPARE(f.stored("cust03MailOpen01"), QStringLiteral("[mail to="));
    QCOMPARE(f.stored("cust03MailClose01"), QStringLiteral("[/mail]"));
    TemplateStore reloaded;
    LoadTemplates(reloaded, SettingsStore(f.temp.settingsPath()));
    QCOMPARE(OutgoingMessage("me@a.example", "bb", reloaded), converted);

    // A window opened anew fills its boxes from the store.
    QVERIFY(f.editor->close());
    QTRY_VERIFY(f.editor.isNull());
    f.open();
    QCOMPARE(f.rowTexts(5), pieces);
}

QTEST_MAIN(TestTemplateEditor)
#include "tst_templateeditor.moc"
