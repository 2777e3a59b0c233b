#include "common/failure.h"
#include "common/fileexists.h"
#include "common/settingsstore.h"
#include "common/textfile.h"
#include "shell/datafiles.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

class TestCommon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileExists_data();
    void fileExists();
    void baseName_data();
    void baseName();
    void readLines_data();
    void readLines();
    void writeRecordFileFollowsRecordsWithEmptyLines();
    void writeReportsFailure();
    void failureMessage_data();
    void failureMessage();
    void bytesSurviveReadAndWrite_data();
    void bytesSurviveReadAndWrite();
    void characterMissingFromWindows1252WritesUtf8();
    void changedFileReadsBackAsWritten_data();
    void changedFileReadsBackAsWritten();
    void startUpRemovesLeftoversOfKilledWrites();
    void settingsEmptyValueWinsOverDefault();
    void settingsWriteFailureIsToldOnceUntilAWriteSucceeds();
};

void TestCommon::fileExists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("ordinary file") << "posts.txt" << true;
    QTest::newRow("directory") << "folder" << false;
    QTest::newRow("hidden file") << ".hidden.txt" << false;
    QTest::newRow("missing") << "missing.txt" << false;
    QTest::newRow("other letter case") << "POSTS.TXT" << false;
    QTest::newRow("trailing separator") << "posts.txt/" << false;
    QTest::newRow("empty path") << "" << false;
}

void TestCommon::fileExists()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);
    TempAppFolder temp;
    QVERIFY(temp.writeBytes(QStringLiteral("posts.txt"), "\r\n"));
    QVERIFY(temp.writeBytes(QStringLiteral(".hidden.txt"), "\r\n"));
    QVERIFY(QDir(temp.folder().path()).mkdir(QStringLiteral("folder")));
    QCOMPARE(FileExists(name.isEmpty() ? QString() : temp.filePath(name)), expected);
}

void TestCommon::baseName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absolute") << "/a/b/posts.txt"
                              << "posts.txt";
    QTest::newRow("no separator") << "posts.txt"
                                  << "posts.txt";
    QTest::newRow("trailing separator") << "/a/b/"
                                        << "";
}

void TestCommon::baseName()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(BaseName(path), expected);
}

void TestCommon::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("allLines");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"}
                           << QStringList{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringList{"a", "b"}
                             << QStringList{"a", "b"};
    QTest::newRow("lone LF stays in the line")
        << QByteArray("a\nb\r\nc") << QStringList{"a\nb", "c"} << QStringList{"a\nb", "c"};
    QTest::newRow("empty and one-space lines")
        << QByteArray("\r\n \r\na\r\n\r\n  \r\n b \r\n")
        << QStringList{"", " ", "a", "", "  ", " b "} << QStringList{"a", "  ", " b "};
    QTest::newRow("only one CR LF") << QByteArray("\r\n") << QStringList{""} << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("UTF-8") << QByteArray("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80\r\n")
                           << QStringList{u"grüß 😀"_qs} << QStringList{u"grüß 😀"_qs};
}

void TestCommon::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, allLines);
    QFETCH(QStringList, records);
    TempAppFolder temp;
    QVERIFY(temp.writeBytes(QStringLiteral("f.txt"), bytes));
    const Result<TextFileLines> lines = ReadTextLines(temp.filePath(QStringLiteral("f.txt")));
    QVERIFY(lines.ok());
    QCOMPARE(lines->lines, allLines);
    const Result<TextFileLines> recordLines =
        ReadRecordLines(temp.filePath(QStringLiteral("f.txt")));
    QVERIFY(recordLines.ok());
    QCOMPARE(recordLines->lines, records);
}

void TestCommon::writeRecordFileFollowsRecordsWithEmptyLines()
{
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("f.txt"));
    QVERIFY(WriteRecordFile(path, {"one", "grüß"}).ok());
    QCOMPARE(temp.readBytes(QStringLiteral("f.txt")),
             QByteArray("one\r\n\r\ngr\xc3\xbc\xc3\x9f\r\n\r\n"));
    QVERIFY(WriteRecordFile(path, {}).ok());
    QCOMPARE(temp.readBytes(QStringLiteral("f.txt")), QByteArray());
}

void TestCommon::writeReportsFailure()
{
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("missing/f.txt"));
    const Result<TextEncoding> written = WriteWholeFile(path, QStringLiteral("x"));
    QVERIFY(!written.ok());
    QCOMPARE(written.failure().what, path);
    QVERIFY(!written.failure().why.isEmpty());
    QVERIFY(written.failure().number != QFileDevice::NoError);
    const Result<TextFileLines> read = ReadTextLines(path);
    QVERIFY(!read.ok());
    QCOMPARE(read.failure().what, path);
    QVERIFY(!read.failure().why.isEmpty());
}

void TestCommon::failureMessage_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("wording");
    QTest::addColumn<QString>("message");
    const Failure diskFull{QStringLiteral("/data/posts.txt"), QStringLiteral("Disk full"), 4};
    QTest::newRow("data file") << diskFull << DataFileFailureWording
                               << QStringLiteral("The data file /data/posts.txt could not be "
                                                 "saved.\n\nDisk full");
    QTest::newRow("number, no path") << diskFull << QStringLiteral("Error {number}: {why}")
                                     << QStringLiteral("Error 4: Disk full");
    QTest::newRow("placeholder twice, unknown one kept")
        << diskFull << QStringLiteral("{why}{why} {when}")
        << QStringLiteral("Disk fullDisk full {when}");
    // A reason or path that looks like a placeholder is shown as it is.
    QTest::newRow("placeholder in the texts put in")
        << Failure{QStringLiteral("/{why}"), QStringLiteral("{what} %1"), 1}
        << QStringLiteral("{what}|{why}") << QStringLiteral("/{why}|{what} %1");
}

void TestCommon::failureMessage()
{
    QFETCH(Failure, failure);
    QFETCH(QString, wording);
    QFETCH(QString, message);
    QCOMPARE(FailureMessage(failure, QStringLiteral("saved"), wording), message);
}

void TestCommon::bytesSurviveReadAndWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("firstLine");
    const int utf8 = int(TextEncoding::Utf8);
    const int cp1252 = int(TextEncoding::Windows1252);
    QTest::newRow("ASCII") << QByteArray("http://a.example|user|pw\r\n\r\n") << utf8
                           << "http://a.example|user|pw";
    QTest::newRow("UTF-8 accents and emoji")
        << QByteArray("Jos\xc3\xa9|p\xc3\xa4ss \xf0\x9f\x98\x80\r\n") << utf8 << u"José|päss 😀"_qs;
    QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xef\xbb\xbf"
                                                              "a\r\n")
                                                << utf8 << u"\ufeffa"_qs;
    QTest::newRow("Windows-1252 accents")
        << QByteArray("Jos\xe9|p\xe4ss\x80\r\n\r\n") << cp1252 << u"José|päss€"_qs;
    QTest::newRow("Windows-1252 undefined bytes")
        << QByteArray("\x81\x8d\x8f\x90\x9d|\x9f\xff\r\n") << cp1252
        << u"\u0081\u008d\u008f\u0090\u009d|\u0178\u00ff"_qs;
    QTest::newRow("cut UTF-8 sequence") << QByteArray("caf\xc3") << cp1252 << u"caf\u00c3"_qs;
}

void TestCommon::bytesSurviveReadAndWrite()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, firstLine);
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("f.txt"));
    QVERIFY(temp.writeBytes(QStringLiteral("f.txt"), bytes));
    const Result<TextFileLines> read = ReadTextLines(path);
    QVERIFY(read.ok());
    QCOMPARE(int(read->encoding), encoding);
    QCOMPARE(read->lines.value(0), firstLine);

    // Written back as read, the file keeps every byte.
    QString text = read->lines.join(CrLf);
    if (bytes.endsWith("\r\n"))
        text += CrLf;
    const Result<TextEncoding> written = WriteWholeFile(path, text, read->encoding);
    QVERIFY(written.ok());
    QCOMPARE(int(written.value()), encoding);
    QCOMPARE(temp.readBytes(QStringLiteral("f.txt")), bytes);
}

void TestCommon::characterMissingFromWindows1252WritesUtf8()
{
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("f.txt"));
    const Result<TextEncoding> written =
        WriteWholeFile(path, u"José 😀"_qs, TextEncoding::Windows1252);
    QVERIFY(written.ok());
    QCOMPARE(int(written.value()), int(TextEncoding::Utf8));
    QCOMPARE(temp.readBytes(QStringLiteral("f.txt")), QByteArray("Jos\xc3\xa9 \xf0\x9f\x98\x80"));
}

void TestCommon::changedFileReadsBackAsWritten_data()
{
    // A Windows-1252 file loses the line that made it so; what is left is written back.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("removed");
    QTest::newRow("found by fuzzing") << QByteArray("\xe9\r\xdf\xab") << u"\u00e9"_qs;
    QTest::newRow("three-byte sequence") << QByteArray("\xe2\x82\xac|x\r\n\xff\r\n") << u"ÿ"_qs;
    QTest::newRow("four-byte sequence") << QByteArray("\xe9\r\n\xf0\x9f\x98\x80\r\n") << u"é"_qs;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf"
                                                   "a\r\n\x80\r\n")
                                     << u"€"_qs;
    QTest::newRow("still not UTF-8") << QByteArray("\xe9\r\n\xc3\xa9\xe9\r\n") << u"é"_qs;
    QTest::newRow("ASCII left") << QByteArray("\xe9\r\nplain\r\n") << u"é"_qs;
}

void TestCommon::changedFileReadsBackAsWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, removed);
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("f.txt"));
    QVERIFY(temp.writeBytes(QStringLiteral("f.txt"), bytes));
    const Result<TextFileLines> read = ReadTextLines(path);
    QVERIFY(read.ok());
    QCOMPARE(int(read->encoding), int(TextEncoding::Windows1252));
    QStringList lines = read->lines;
    QVERIFY(lines.removeOne(removed));

    QVERIFY(WriteWholeFile(path, lines.join(CrLf), read->encoding).ok());
    const Result<TextFileLines> reread = ReadTextLines(path);
    QVERIFY(reread.ok());
    QCOMPARE(reread->lines, lines);
}

void TestCommon::startUpRemovesLeftoversOfKilledWrites()
{
    TempAppFolder temp;
    const QStringList leftovers{"messages.txt.RfiFPy", "posts.txt.a1B2c3",
                                "sizes.txt.QQQQQQ",    "posts2.txt.zZ9yY8",
                                "htmltemp.txt.AbCdEf", "Kelvadin.ini.x1y2z3"};
    const QStringList others{"notes.txt.RfiFPy",     "messages.txt.bak",    "messages.txt.RfiFP",
                             "messages.txt.RfiFPyz", "messages.txt.Rfi-Py", "xmessages.txt.RfiFPy",
                             "Kelvadin.ini"};
    for (const QString &name : leftovers + others)
        QVERIFY(temp.writeBytes(name, "copy"));
    QVERIFY(temp.writeBytes(DataFile::Messages, "kept|s\r\n"));

    QVERIFY(!EnsureDataFiles(temp.folder()));
    QStringList expected = others;
    expected << DataFile::HtmlTemp << DataFile::Messages << DataFile::Posts << DataFile::Forums
             << DataFile::Sizes;
    expected.sort();
    QCOMPARE(QDir(temp.folder().path()).entryList(QDir::Files, QDir::Name), expected);
    QCOMPARE(temp.readBytes(DataFile::Messages), QByteArray("kept|s\r\n"));
    QCOMPARE(temp.readBytes(DataFile::Sizes), QByteArray("\r\n"));
}

void TestCommon::settingsEmptyValueWinsOverDefault()
{
    TempAppFolder temp;
    {
        SettingsStore settings(temp.settingsPath());
        QCOMPARE(settings.value("data", "absent", "fallback"), QStringLiteral("fallback"));
        settings.setValue("data", "empty", QString());
        settings.setValue("data", "lines", QStringLiteral("a\r\nb|c = d; [e]"));
        settings.sync();
    }
    SettingsStore reread(temp.settingsPath());
    QCOMPARE(reread.value("data", "empty", "fallback"), QString(""));
    QCOMPARE(reread.value("data", "lines", ""), QStringLiteral("a\r\nb|c = d; [e]"));
}

void TestCommon::settingsWriteFailureIsToldOnceUntilAWriteSucceeds()
{
    TempAppFolder temp;
    const QString path = temp.filePath(QStringLiteral("settings.ini"));
    QVERIFY(QDir().mkdir(path));
    SettingsStore settings(path);
    QSignalSpy failed(&settings, &SettingsStore::writeFailed);

    settings.setValue("data", "lastSubject", "one");
    QVERIFY(!settings.sync());
    settings.setValue("data", "lastSubject", "two");
    QVERIFY(!settings.sync());
    QCOMPARE(failed.size(), 1);
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains("A folder is in the file's place."), qPrintable(message));
    QCOMPARE(settings.value("data", "lastSubject", ""), QStringLiteral("two"));

    // Once the folder is gone the values kept meanwhile reach the file.
    QVERIFY(QDir(path).removeRecursively());
    QVERIFY(settings.sync());
    QCOMPARE(QSettings(path, QSettings::IniFormat).value("data/lastSubject").toString(),
             QStringLiteral("two"));

    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    settings.setValue("data", "lastSubject", "three");
    QTRY_COMPARE(failed.size(), 2);
}

QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
