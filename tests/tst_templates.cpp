#include "common/settingsstore.h"
#include "formatting/convertmessage.h"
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
    void saveWritesEveryKey();
    void dialectNames_data();
    void dialectNames();
    void findByNameTakesFirstMatch();
    void dialectWritesHtml_data();
    void dialectWritesHtml();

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
    QCOMPARE(store.slot(1), (MarkupTemplate{"ubb", "[url=", "]", "[/url]",
                                            "mailto:", "[email=", "]", "[/email]"}));
    QCOMPARE(store.slot(2), (MarkupTemplate{"ezboard", "[link=", "]", "[/link]", "mailto:"}));
    for (int i = 3; i < TemplateStore::SlotCount; ++i)
        QCOMPARE(store.slot(i), MarkupTemplate{});
    QCOMPARE(store.dialectNames(), (QStringList{"text", "html", "ubb", "ezboard"}));
}

void TestTemplates::storedEmptyValueWinsOverDefault()
{
    SettingsStore settings(m_temp->settingsPath());
    settings.setValue("data", "ubbLinkOpen02", QString());
    settings.setValue("data", "ubbMailOpen02", QString());
    settings.setValue("data", "cust03Name", "bb");
    settings.setValue("data", "cust03MailClose01", "[/mail]");
    TemplateStore store;
    LoadTemplates(store, settings);
    QCOMPARE(store.slot(1).LinkOpen02, QString(""));
    QCOMPARE(store.slot(1).LinkOpen01, QStringLiteral("[url="));
    QCOMPARE(store.slot(1).MailOpen02, QString(""));
    QCOMPARE(store.slot(1).MailOpen01, QStringLiteral("[email="));
    QCOMPARE(store.slot(5).Name, QStringLiteral("bb"));
    QCOMPARE(store.slot(5).MailClose01, QStringLiteral("[/mail]"));
    QCOMPARE(store.slot(5).MailOpen01, QString());
}

void TestTemplates::saveWritesEveryKey()
{
    TemplateStore saved;
    {
        SettingsStore settings(m_temp->settingsPath());
        LoadTemplates(saved, settings);
        saved.slot(7).MailOpen01 = "<mail ";
        SaveTemplates(saved, settings);
        settings.sync();
    }
    QSettings written(m_temp->settingsPath(), QSettings::IniFormat);
    written.beginGroup("data");
    QStringList expected;
    for (const char *prefix :
         {"html", "ubb", "ez", "cust01", "cust02", "cust03", "cust04", "cust05"})
        for (const char *field : {"Name", "LinkOpen01", "LinkOpen02", "LinkClose01", "MailCall01",
                                  "MailOpen01", "MailOpen02", "MailClose01"})
            expected << QLatin1String(prefix) + QLatin1String(field);
    QStringList keys = written.childKeys();
    keys.sort();
    expected.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(written.value("ezName").toString(), QStringLiteral("ezboard"));
    QCOMPARE(written.value("cust05MailCall01").toString(), QString(""));
    QCOMPARE(written.value("ubbMailClose01").toString(), QStringLiteral("[/email]"));
    QCOMPARE(written.value("htmlMailOpen01").toString(), QString(""));

    TemplateStore reloaded;
    LoadTemplates(reloaded, SettingsStore(m_temp->settingsPath()));
    for (int i = 0; i < TemplateStore::SlotCount; ++i)
        QCOMPARE(reloaded.slot(i), saved.slot(i));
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
    QTest::newRow("custom slot named text")
        << QStringList{"html", "ubb", "ezboard", "text", "", "", "", ""}
        << QStringList{"text", "html", "ubb", "ezboard", "text"};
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

void TestTemplates::dialectWritesHtml_data()
{
    QTest::addColumn<QString>("linkOpen01");
    QTest::addColumn<QString>("customName");
    QTest::addColumn<QString>("dialect");
    QTest::addColumn<bool>("writesHtml");
    // Each row gives custom slot 1 a name and a link opening, then asks about one dialect.
    QTest::newRow("html") << ""
                          << ""
                          << "html" << true;
    QTest::newRow("ubb") << ""
                         << ""
                         << "ubb" << false;
    QTest::newRow("ezboard") << ""
                             << ""
                             << "ezboard" << false;
    QTest::newRow("text") << ""
                          << ""
                          << "text" << false;
    QTest::newRow("no row selected") << "<a href='"
                                     << ""
                                     << "" << false;
    QTest::newRow("unknown name") << ""
                                  << ""
                                  << "bb" << false;
    QTest::newRow("custom html") << "<b><a href='"
                                 << "mine"
                                 << "mine" << true;
    QTest::newRow("spaces before the tag") << " 	<a href="
                                           << "mine"
                                           << "mine" << true;
    QTest::newRow("tag later in the opening") << "[url=<"
                                              << "mine"
                                              << "mine" << false;
    QTest::newRow("custom template named text") << "<a href='"
                                                << "text"
                                                << "text" << false;
    QTest::newRow("built-in html found first") << "[url="
                                               << "html"
                                               << "html" << true;
}

void TestTemplates::dialectWritesHtml()
{
    QFETCH(QString, linkOpen01);
    QFETCH(QString, customName);
    QFETCH(QString, dialect);
    QFETCH(bool, writesHtml);
    TemplateStore store;
    store.slot(3).Name = customName;
    store.slot(3).LinkOpen01 = linkOpen01;
    QCOMPARE(DialectWritesHtml(dialect, store), writesHtml);
}

QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
