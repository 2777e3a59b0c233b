#include "common/settingsstore.h"
#include "formatting/markuptemplate.h"
#include "support/tempappfolder.h"

#include <QSettings>
#include <QTest>

class TestTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void defaultsOnEmptyStore();
    void storedEmptyValueWinsOverDefault();
    void saveWritesAllFortyKeys();
    void dialectNames_data();
    void dialectNames();
    void findByNameTakesFirstMatch();

private:
    std::unique_ptr<TempAppFolder> m_temp;
};

void TestTemplates::init()
{
    m_temp = std::make_unique<TempAppFolder>();
}

void TestTemplates::defaultsOnEmptyStore()
{
    SettingsStore settings(m_temp->settingsPath());
    TemplateStore store;
    LoadTemplates(store, settings);
    QCOMPARE(store.slot(0), (MarkupTemplate{"html", "<a href='", "'>", "</a>", "mailto:"}));
    QCOMPARE(store.slot(1), (MarkupTemplate{"ubb", "[url=", "]", "[/url]", "mailto:"}));
    QCOMPARE(store.slot(2), (MarkupTemplate{"ezboard", "[link=", "]", "[/link]", "mailto:"}));
    for (int i = 3; i < TemplateStore::SlotCount; ++i)
        QCOMPARE(store.slot(i), MarkupTemplate{});
    QCOMPARE(store.dialectNames(), (QStringList{"text", "html", "ubb", "ezboard"}));
}

void TestTemplates::storedEmptyValueWinsOverDefault()
{
    SettingsStore settings(m_temp->settingsPath());
    settings.setValue("data", "ubbLinkOpen02", QString());
    settings.setValue("data", "cust03Name", "bb");
    TemplateStore store;
    LoadTemplates(store, settings);
    QCOMPARE(store.slot(1).LinkOpen02, QString(""));
    QCOMPARE(store.slot(1).LinkOpen01, QStringLiteral("[url="));
    QCOMPARE(store.slot(5).Name, QStringLiteral("bb"));
}

void TestTemplates::saveWritesAllFortyKeys()
{
    {
        SettingsStore settings(m_temp->settingsPath());
        TemplateStore store;
        LoadTemplates(store, settings);
        SaveTemplates(store, settings);
        settings.sync();
    }
    QSettings written(m_temp->settingsPath(), QSettings::IniFormat);
    written.beginGroup("data");
    QStringList expected;
    for (const char *prefix :
         {"html", "ubb", "ez", "cust01", "cust02", "cust03", "cust04", "cust05"})
        for (const char *field : {"Name", "LinkOpen01", "LinkOpen02", "LinkClose01", "MailCall01"})
            expected << QLatin1String(prefix) + QLatin1String(field);
    QStringList keys = written.childKeys();
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(written.value("ezName").toString(), QStringLiteral("ezboard"));
    QCOMPARE(written.value("cust05MailCall01").toString(), QString(""));
}

void TestTemplates::dialectNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("defaults") << QStringList{"html", "ubb", "ezboard", "", "", "", "", ""}
                              << QStringList{"text", "html", "ubb", "ezboard"};
    QTest::newRow("ubb emptied") << QStringList{"html", "", "ezboard", "", "", "", "", ""}
                                 << QStringList{"text", "html", "ezboard"};
    QTest::newRow("custom slots with gaps")
        << QStringList{"html", "ubb", "ezboard", "", "c2", "", "html", "c5"}
        << QStringList{"text", "html", "ubb", "ezboard", "c2", "html", "c5"};
    QTest::newRow("all empty") << QStringList(8, QString()) << QStringList{"text"};
}

void TestTemplates::dialectNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, rows);
    TemplateStore store;
    for (int i = 0; i < TemplateStore::SlotCount; ++i)
        store.slot(i).Name = names.at(i);
    QCOMPARE(store.dialectNames(), rows);
}

void TestTemplates::findByNameTakesFirstMatch()
{
    TemplateStore store;
    store.slot(4).Name = "html";
    store.slot(4).LinkOpen01 = "custom";
    store.slot(5).Name = "twin";
    store.slot(5).LinkOpen01 = "first";
    store.slot(6).Name = "twin";
    QCOMPARE(store.findByName("html"), &store.slot(0));
    QCOMPARE(store.findByName("twin"), &store.slot(5));
    QCOMPARE(store.findByName("HTML"), nullptr);
    QCOMPARE(store.findByName("text"), nullptr);
    QCOMPARE(store.findByName(""), &store.slot(3));
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
