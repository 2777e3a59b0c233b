#include "common/settingsstore.h"
#include "shell/editorstate.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestEditorState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void restores_data();
    void restores();
    void storesAfterTypingAndAtShutdown();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<SettingsStore> m_settings;
};

void TestEditorState::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settings = std::make_unique<SettingsStore>(m_folder->filePath(QStringLiteral("K.ini")));
}

void TestEditorState::restores_data()
{
    // Stored values as key=value pairs in section "data"; an absent key is not stored.
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");

    const QString defaultSubject = QStringLiteral("Type Subject Here");
    QTest::newRow("first start") << QStringList() << defaultSubject << QString() << 0;
    QTest::newRow("stored message, subject and dialect name")
        << QStringList{"lastMessage=Hello\r\nall", "lastSubject=Re: x", "lastConvertName=ubb",
                       "lastConvert=1"}
        << "Re: x"
        << "Hello\r\nall" << 2;
    QTest::newRow("an emptied subject stays empty")
        << QStringList{"lastSubject="} << QString() << QString() << 0;
    QTest::newRow("a single space is no message")
        << QStringList{"lastMessage= "} << defaultSubject << QString() << 0;
    QTest::newRow("name gone: the stored row")
        << QStringList{"lastConvertName=gone", "lastConvert=3"} << defaultSubject << QString() << 3;
    QTest::newRow("row past the last: text")
        << QStringList{"lastConvert=4"} << defaultSubject << QString() << 0;
    QTest::newRow("row that is no number: text")
        << QStringList{"lastConvert=two"} << defaultSubject << QString() << 0;
}

void TestEditorState::restores()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    QFETCH(int, row);
    for (const QString &pair : stored) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        m_settings->setValue(QStringLiteral("data"), pair.left(equals), pair.mid(equals + 1));
    }
    const EditorState state(
        *m_settings, [] { return QString(); }, nullptr);

    const EditorState::Restored restored =
        state.restore({QStringLiteral("text"), QStringLiteral("html"), QStringLiteral("ubb"),
                       QStringLiteral("ezboard")});

    QCOMPARE(restored.subject, subject);
    QCOMPARE(restored.message.value_or(QString()), message);
    QCOMPARE(restored.message.has_value(), !message.isEmpty());
    QCOMPARE(restored.dialectRow, row);
}

// The message reaches the file once typing stops, and at shutdown with the dialect.
void TestEditorState::storesAfterTypingAndAtShutdown()
{
    QString typed = QStringLiteral("first draft");
    EditorState state(
        *m_settings, [&typed] { return typed; }, nullptr);
    const auto stored = [this](const char *key) {
        return m_settings->value(QStringLiteral("data"), QLatin1String(key), QStringLiteral("-"));
    };

    state.subjectChanged(QStringLiteral("Re: y"));
    QCOMPARE(stored("lastSubject"), QStringLiteral("Re: y"));

    state.messageEdited();
    QCOMPARE(stored("lastMessage"), QStringLiteral("-"));
    QTRY_COMPARE(stored("lastMessage"), typed);
    QSettings file(m_settings->fileName(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("data/lastMessage")).toString(), typed);

    typed = QStringLiteral("final text");
    state.messageEdited();
    state.storeAtShutdown(2, QStringLiteral("ubb"));
    QCOMPARE(stored("lastMessage"), typed);
    QCOMPARE(stored("lastConvert"), QStringLiteral("2"));
    QCOMPARE(stored("lastConvertName"), QStringLiteral("ubb"));
}

QTEST_GUILESS_MAIN(TestEditorState)
#include "tst_editorstate.moc"
