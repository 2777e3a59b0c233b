#include "common/appfolder.h"
#include "shell/commandline.h"
#include "shell/singleinstance.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataLocation_data();
    void dataLocation();
    void commandLine_data();
    void commandLine();
    void secondStartOnTheSameFolderHandsOver();
    void startsOnDifferentFoldersBothRun();
    void handOverWithNobodyListeningFails();
    void serverNameIsShortAndPerFolder();
};

void TestStartup::dataLocation_data()
{
    QTest::addColumn<QString>("executable");  // relative to a temporary root
    QTest::addColumn<QStringList>("folders"); // made beside it
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("expectedData");
    QTest::addColumn<QString>("expectedSettings"); // empty: the user's settings file
    QTest::newRow("build tree") << "build" << QStringList{"build"} << ""
                                << "build"
                                << "";
    QTest::newRow("portable copy in a bin folder without share")
        << "copy/bin" << QStringList{"copy/bin"} << ""
        << "copy/bin"
        << "";
    QTest::newRow("install prefix")
        << "usr/bin" << QStringList{"usr/bin", "usr/share/kelvadin"} << ""
        << "userdata"
        << "";
    QTest::newRow("share/kelvadin is a file, not a folder")
        << "opt/bin" << QStringList{"opt/bin", "opt/share"} << ""
        << "opt/bin"
        << "";
    QTest::newRow("chosen on the command line")
        << "usr/bin" << QStringList{"usr/bin", "usr/share/kelvadin"} << "stick/kelvadin"
        << "stick/kelvadin"
        << "stick/kelvadin/Kelvadin.ini";
}

void TestStartup::dataLocation()
{
    QFETCH(QString, executable);
    QFETCH(QStringList, folders);
    QFETCH(QString, chosen);
    QFETCH(QString, expectedData);
    QFETCH(QString, expectedSettings);
    TempAppFolder temp;
    const QDir root(temp.folder().path());
    for (const QString &folder : folders)
        QVERIFY(root.mkpath(folder));
    if (executable == QLatin1String("opt/bin"))
        QVERIFY(temp.writeBytes("opt/share/kelvadin", "not a folder"));

    const DataLocation location = ChooseDataLocation(
        root.filePath(executable), chosen.isEmpty() ? QString() : root.filePath(chosen),
        root.filePath(QStringLiteral("userdata")));
    QCOMPARE(location.folder.path(), root.filePath(expectedData));
    QCOMPARE(location.settingsFile,
             expectedSettings.isEmpty() ? QString() : root.filePath(expectedSettings));
}

void TestStartup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("outputHolds");
    const int run = int(CommandLine::Action::Run);
    const int help = int(CommandLine::Action::ShowHelp);
    const int version = int(CommandLine::Action::ShowVersion);
    const int error = int(CommandLine::Action::Error);
    QTest::newRow("nothing") << QStringList{"/usr/bin/kelvadin"} << run << ""
                             << "";
    QTest::newRow("--help") << QStringList{"/usr/bin/kelvadin", "--help"} << help << ""
                            << "Usage: kelvadin [options]";
    QTest::newRow("-h names --data-dir") << QStringList{"kelvadin", "-h"} << help << ""
                                         << "--data-dir <folder>";
    QTest::newRow("--version") << QStringList{"kelvadin", "--version"} << version << ""
                               << "Kelvadin 1.0.0\n";
    QTest::newRow("--data-dir") << QStringList{"kelvadin", "--data-dir", "/media/stick/k"} << run
                                << "/media/stick/k"
                                << "";
    QTest::newRow("--data-dir=") << QStringList{"kelvadin", "--data-dir=/x"} << run << "/x"
                                 << "";
    QTest::newRow("--data-dir without a folder")
        << QStringList{"kelvadin", "--data-dir"} << error << ""
        << "Missing value after '--data-dir'.";
    QTest::newRow("unknown option") << QStringList{"kelvadin", "--bogus"} << error << ""
                                    << "Try 'kelvadin --help'.";
    QTest::newRow("stray argument") << QStringList{"kelvadin", "file.txt"} << error << ""
                                    << "Unexpected argument 'file.txt'.";
}

void TestStartup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, dataFolder);
    QFETCH(QString, outputHolds);
    const CommandLine line = ParseCommandLine(arguments);
    QCOMPARE(int(line.action), action);
    QCOMPARE(line.dataFolder, dataFolder);
    QVERIFY2(line.output.contains(outputHolds), qPrintable(line.output));
}

void TestStartup::secondStartOnTheSameFolderHandsOver()
{
    TempAppFolder temp;
    SingleInstance running(temp.folder().path());
    QVERIFY(running.claim());
    QVERIFY(running.listen());
    QSignalSpy activated(&running, &SingleInstance::activationRequested);

    SingleInstance second(temp.folder().path());
    QVERIFY(!second.claim());
    QSignalSpy handedOver(&second, &SingleInstance::handedOver);
    second.handOver();
    QVERIFY(handedOver.wait(10000));
    QCOMPARE(activated.size(), 1);
}

void TestStartup::startsOnDifferentFoldersBothRun()
{
    TempAppFolder one;
    TempAppFolder two;
    SingleInstance first(one.folder().path());
    SingleInstance second(two.folder().path());
    QVERIFY(first.claim());
    QVERIFY(second.claim());
    QVERIFY(first.listen());
    QVERIFY(second.listen());
}

void TestStartup::handOverWithNobodyListeningFails()
{
    TempAppFolder temp;
    SingleInstance lonely(temp.folder().path(), 500);
    QSignalSpy failed(&lonely, &SingleInstance::handOverFailed);
    lonely.handOver();
    QVERIFY(failed.wait(20000));
}

void TestStartup::serverNameIsShortAndPerFolder()
{
    const QString deep = QStringLiteral("/a/very/long/path") + QString(300, u'x');
    QVERIFY(SingleInstance::serverName(deep).size() < 100);
    QVERIFY(!SingleInstance::serverName(deep).contains(u'/'));
    QVERIFY(SingleInstance::serverName("/a") != SingleInstance::serverName("/b"));
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
