#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The executable run from a folder of its own beside a module it cannot use: it ends with an
// error that names the file and the reason on standard error.
class TestModuleHandshake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusesAModuleItCannotUse_data();
    void refusesAModuleItCannotUse();
};

void TestModuleHandshake::refusesAModuleItCannotUse_data()
{
    QTest::addColumn<QString>("module"); // copied beside the executable as its module; empty: none
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << ""
                             << "kelvadin-program.so is missing";
    QTest::newRow("another build")
        << KELVADIN_OTHER_BUILD_MODULE
        << "comes from another build of the program (build 0.9.0-otherbuild;";
    QTest::newRow("text file") << __FILE__ << "cannot be loaded";
}

void TestModuleHandshake::refusesAModuleItCannotUse()
{
    QFETCH(QString, module);
    QFETCH(QString, reason);
    QTemporaryDir run;
    const QDir root(run.path());
    QVERIFY(root.mkpath("bin"));
    const QString executable = root.filePath("bin/kelvadin");
    QVERIFY(QFile::copy(QStringLiteral(KELVADIN_EXECUTABLE), executable));
    const QString moduleFile = root.filePath("bin/kelvadin-program.so");
    if (!module.isEmpty())
        QVERIFY(QFile::copy(module, moduleFile));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), root.filePath("home"));
    program.setProcessEnvironment(environment);
    program.start(executable, {"--data-dir", root.filePath("data")});
    QVERIFY(program.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(said.contains(reason), qPrintable(said));
    QVERIFY2(said.contains(module.isEmpty() ? root.filePath("bin") : moduleFile), qPrintable(said));
}

QTEST_GUILESS_MAIN(TestModuleHandshake)
#include "tst_modulehandshake.moc"
