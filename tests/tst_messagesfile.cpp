#include "library/messagesfile.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <optional>

// One step on messages.txt: save a body and a subject, or delete a line.
struct Step
{
    enum Kind { Save, Delete } kind;
    QString first;  // body, or the line to delete
    QString second; // subject
};
using Steps = QList<Step>;
Q_DECLARE_METATYPE(Steps)

Step saveMessage(const QString &body, const QString &subject)
{
    return {Step::Save, body, subject};
}

Step deleteLine(const QString &line)
{
    return {Step::Delete, line, {}};
}

class TestMessagesFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepsRewriteTheFile_data();
    void stepsRewriteTheFile();
    void parseRecord_data();
    void parseRecord();
    void failedWriteKeepsFileAndTellsUser_data();
    void failedWriteKeepsFileAndTellsUser();
    void folderInPlaceOfFileIsReportedAndKept();
};

void TestMessagesFile::stepsRewriteTheFile_data()
{
    QTest::addColumn<std::optional<QByteArray>>("before");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QByteArray>("after");

    const QByteArray created("\r\n");
    QTest::newRow("save into the file as created")
        << std::optional(created) << Steps{saveMessage("Hello\r\nsee you", "Meeting")}
        << QByteArray("Hello[br]see you|Meeting\r\n");
    QTest::newRow("empty message")
        << std::optional(created) << Steps{saveMessage("", "")} << QByteArray("|\r\n");
    QTest::newRow("body ending in a line break")
        << std::optional(created) << Steps{saveMessage("bye\r\n", "S")}
        << QByteArray("bye[br]|S\r\n");
    QTest::newRow("lone LF stays inside the record")
        << std::optional(created) << Steps{saveMessage("a\nb", "s")} << QByteArray("a\nb|s\r\n");
    QTest::newRow("two identical saves, one delete removes both")
        << std::optional(QByteArray("keep|x\r\n"))
        << Steps{saveMessage("same", "s"), saveMessage("same", "s"), deleteLine("same|s")}
        << QByteArray("keep|x\r\n\r\n");
    QTest::newRow("trailing empty line of a delete removed by the next save")
        << std::optional(QByteArray("one|1\r\ntwo|2\r\n"))
        << Steps{deleteLine("one|1"), saveMessage("three", "3")}
        << QByteArray("two|2\r\nthree|3\r\n");
    QTest::newRow("lines of one space are dropped by a save")
        << std::optional(QByteArray(" \r\none|1\r\n \r\n\r\n")) << Steps{saveMessage("new", "n")}
        << QByteArray("one|1\r\nnew|n\r\n");
    QTest::newRow("delete compares case-sensitively")
        << std::optional(QByteArray("a|1\r\nA|1\r\n")) << Steps{deleteLine("a|1")}
        << QByteArray("A|1\r\n\r\n");
    QTest::newRow("delete of an empty line removes only empty lines")
        << std::optional(QByteArray("a|1\r\n\r\nb|2\r\n\r\n")) << Steps{deleteLine("")}
        << QByteArray("a|1\r\nb|2\r\n\r\n");
    QTest::newRow("separator in subject and body written as typed")
        << std::optional(created) << Steps{saveMessage("x|y", "s|t")} << QByteArray("x|y|s|t\r\n");
    QTest::newRow("file removed while running is created again")
        << std::optional<QByteArray>() << Steps{saveMessage("m", "s")} << QByteArray("m|s\r\n");
    QTest::newRow("Windows-1252 with undefined bytes through a delete")
        << std::optional(QByteArray("caf\xe9|\x81\x8d\x8f\x90\x9d\r\nold|x\r\n"))
        << Steps{deleteLine("old|x")} << QByteArray("caf\xe9|\x81\x8d\x8f\x90\x9d\r\n\r\n");
    QTest::newRow("Windows-1252 through a save")
        << std::optional(QByteArray("caf\xe9 \x80|s\r\n"))
        << Steps{saveMessage(QStringLiteral("na\u00efve"), QStringLiteral("\u20ac"))}
        << QByteArray("caf\xe9 \x80|s\r\nna\xefve|\x80\r\n");
    QTest::newRow("UTF-8 through a save and a delete")
        << std::optional(QByteArray("caf\xc3\xa9|\xf0\x9f\x98\x80\r\n"))
        << Steps{saveMessage("b", "c"), deleteLine("b|c")}
        << QByteArray("caf\xc3\xa9|\xf0\x9f\x98\x80\r\n\r\n");
    QTest::newRow("delete leaving Windows-1252 bytes that read as UTF-8 writes UTF-8")
        << std::optional(QByteArray("\xe9\r\xdf\xab"))
        << Steps{deleteLine(QStringLiteral("\u00e9")), saveMessage("x", "s")}
        << QByteArray("\xc3\x9f\xc2\xab\r\nx|s\r\n");
    QTest::newRow("emoji saved into Windows-1252 turns the file into UTF-8")
        << std::optional(QByteArray("caf\xe9|\x80\x81\r\n"))
        << Steps{saveMessage(QStringLiteral("smile \U0001F600"), "s")}
        << QByteArray("caf\xc3\xa9|\xe2\x82\xac\xc2\x81\r\nsmile \xf0\x9f\x98\x80|s\r\n");
}

void TestMessagesFile::stepsRewriteTheFile()
{
    QFETCH(std::optional<QByteArray>, before);
    QFETCH(Steps, steps);
    QFETCH(QByteArray, after);
    TempAppFolder temp;
    if (before)
        QVERIFY(temp.writeBytes(DataFile::Messages, *before));
    RecordingPrompts prompts;
    MessagesFile messages(temp.folder(), prompts, QStringLiteral("Kelvadin"));
    QSignalSpy changed(&messages, &MessagesFile::changed);

    for (const Step &step : steps) {
        const bool done = step.kind == Step::Save ? messages.SaveMessage(step.first, step.second)
                                                  : messages.DeleteSavedMessage(step.first);
        QVERIFY(done);
    }
    QCOMPARE(temp.readBytes(DataFile::Messages), after);
    QCOMPARE(changed.size(), steps.size());
    QCOMPARE(prompts.calls().size(), 0);
}

void TestMessagesFile::parseRecord_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isRecord");
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("hasSubject");
    QTest::addColumn<QString>("subject");

    QTest::newRow("empty line") << "" << false << "" << false << "";
    QTest::newRow("body and subject")
        << "Hello[br]see you|Meeting" << true << "Hello\r\nsee you" << true << "Meeting";
    QTest::newRow("empty message") << "|" << true << "" << true << "";
    QTest::newRow("body ending in a line break") << "bye[br]|S" << true << "bye\r\n" << true << "S";
    QTest::newRow("[BR] in any letter case") << "a[BR]b[Br]c[br]|s" << true << "a\r\nb\r\nc\r\n"
                                             << true << "s";
    QTest::newRow("separator in the subject cuts it") << "x|s|t" << true << "x" << true << "s";
    QTest::newRow("separator in the body shows the rest as subject")
        << "x|y|s" << true << "x" << true << "y";
    QTest::newRow("subject only") << "|Subject only" << true << "" << true << "Subject only";
    QTest::newRow("line without separator")
        << "hand written" << true << "hand written" << false << "";
    QTest::newRow("single space") << " " << true << " " << false << "";
}

void TestMessagesFile::parseRecord()
{
    QFETCH(QString, line);
    QFETCH(bool, isRecord);
    QFETCH(QString, body);
    QFETCH(bool, hasSubject);
    QFETCH(QString, subject);
    const std::optional<SavedMessage> message = ParseSavedMessage(line);
    QCOMPARE(message.has_value(), isRecord);
    if (!message)
        return;
    QCOMPARE(message->body, body);
    QCOMPARE(message->hasSubject, hasSubject);
    QCOMPARE(message->subject, subject);
}

void TestMessagesFile::failedWriteKeepsFileAndTellsUser_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("save") << true;
    QTest::newRow("delete") << false;
}

void TestMessagesFile::failedWriteKeepsFileAndTellsUser()
{
    QFETCH(bool, saving);
    TempAppFolder temp;
    const QByteArray before("caf\xe9|1\r\nold|2\r\n\r\n");
    QVERIFY(temp.writeBytes(DataFile::Messages, before));
    RecordingPrompts prompts;
    const auto diskFull = [](const QString &path, const QString &, TextEncoding) {
        return Result<TextEncoding>(
            Failure{path, QStringLiteral("No space left on device"), QFileDevice::WriteError});
    };
    MessagesFile messages(temp.folder(), prompts, QStringLiteral("Kelvadin"), diskFull);
    QSignalSpy changed(&messages, &MessagesFile::changed);

    QVERIFY(!(saving ? messages.SaveMessage("new", "s") : messages.DeleteSavedMessage("old|2")));
    QCOMPARE(temp.readBytes(DataFile::Messages), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(prompts.calls().size(), 1);
    const RecordingPrompts::Call &call = prompts.calls().first();
    QVERIFY2(call.text.contains(temp.filePath(DataFile::Messages)), qPrintable(call.text));
    QVERIFY2(call.text.contains("could not be written:\nNo space left on device"),
             qPrintable(call.text));
    QVERIFY2(call.text.startsWith(saving ? "Your message was not saved. It is still in the editor."
                                         : "The message was not deleted."),
             qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Kelvadin"));
    QCOMPARE(call.icon, Prompts::Icon::Critical);
    QCOMPARE(call.buttons, Prompts::Buttons::Ok);
}

void TestMessagesFile::folderInPlaceOfFileIsReportedAndKept()
{
    TempAppFolder temp;
    QVERIFY(QDir(temp.folder().path()).mkdir(DataFile::Messages));
    RecordingPrompts prompts;
    MessagesFile messages(temp.folder(), prompts, QStringLiteral("Kelvadin"));

    QVERIFY(!messages.SaveMessage("new", "s"));
    QVERIFY(!messages.DeleteSavedMessage("x|y"));
    QVERIFY(!messages.ReadRecords());
    QVERIFY(QFileInfo(temp.filePath(DataFile::Messages)).isDir());
    QCOMPARE(prompts.calls().size(), 3);
    for (const RecordingPrompts::Call &call : prompts.calls()) {
        QVERIFY2(call.text.contains(temp.filePath(DataFile::Messages) + " could not be read:"),
                 qPrintable(call.text));
        QVERIFY2(call.text.contains("directory"), qPrintable(call.text));
    }
}

QTEST_GUILESS_MAIN(TestMessagesFile)
#include "tst_messagesfile.moc"
