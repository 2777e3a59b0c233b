#include "shell/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The program as a separate process, headless, with its own home so nothing reaches the user's
// folders.
class RunningProgram
{
public:
    RunningProgram(const QString &executable, const QStringList &arguments, const QString &home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                           QStringLiteral("--no-sandbox --disable-gpu"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(executable, arguments);
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(30000);
        }
    }

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// True once a program runs on the folder and answers on its local socket.
bool answers(const QString &dataFolder)
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName(dataFolder));
    return socket.waitForConnected(1000);
}

bool allExist(const QDir &folder, const QStringList &names)
{
    for (const QString &name : names) {
        if (!QFile::exists(folder.filePath(name)))
            return false;
    }
    return true;
}

const QStringList DataFiles{"htmltemp.txt", "messages.txt", "posts.txt", "posts2.txt", "sizes.txt"};

} // namespace

class TestRunningProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void helpAndVersionNeedNoDisplay_data();
    void helpAndVersionNeedNoDisplay();
    void dataAndSettingsGoWhereTheProgramRuns_data();
    void dataAndSettingsGoWhereTheProgramRuns();
    void secondStartOnTheSameFolderHandsOverAndACrashLeavesNoLock();
    void startsOnTwoFoldersBothRun();

private:
    QTemporaryDir m_root;
    QString m_installed; // the program installed into a prefix of m_root
};

void TestRunningProgram::initTestCase()
{
    QVERIFY(m_root.isValid());
    QProcess install;
    install.start(QStringLiteral(KELVADIN_CMAKE),
                  {"--install", KELVADIN_BUILD_DIR, "--prefix", m_root.filePath("prefix")});
    QVERIFY(install.waitForFinished(120000));
    QCOMPARE(install.exitCode(), 0);
    m_installed = m_root.filePath("prefix/bin/kelvadin");
    QVERIFY(QFile::exists(m_installed));
    QVERIFY(QFile::exists(m_root.filePath("prefix/share/kelvadin/Help.rtf")));
}

void TestRunningProgram::helpAndVersionNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");
    QTest::newRow("--version") << "--version"
                               << "Kelvadin 1.0.0\n";
    QTest::newRow("--help") << "--help"
                            << "Usage: kelvadin [options]\n";
}

void TestRunningProgram::helpAndVersionNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QString, output);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    program.setProcessEnvironment(environment);
    program.start(m_installed, {option});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).startsWith(output),
             qPrintable(option));
}

void TestRunningProgram::dataAndSettingsGoWhereTheProgramRuns_data()
{
    QTest::addColumn<QString>("copyTo");  // where the executable is copied; empty: installed
    QTest::addColumn<QString>("dataDir"); // --data-dir, empty when not given
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QString>("settingsFile");
    const QString userSettings = QStringLiteral("home/.config/Kelvadin/Kelvadin.ini");
    QTest::newRow("build tree") << "build"
                                << ""
                                << "build" << userSettings;
    QTest::newRow("portable copy") << "stick/kelvadin"
                                   << ""
                                   << "stick/kelvadin" << userSettings;
    QTest::newRow("install prefix") << ""
                                    << ""
                                    << "home/.local/share/Kelvadin/Kelvadin" << userSettings;
    QTest::newRow("--data-dir") << ""
                                << "chosen"
                                << "chosen"
                                << "chosen/Kelvadin.ini";
}

void TestRunningProgram::dataAndSettingsGoWhereTheProgramRuns()
{
    QFETCH(QString, copyTo);
    QFETCH(QString, dataDir);
    QFETCH(QString, dataFolder);
    QFETCH(QString, settingsFile);
    QTemporaryDir run;
    const QDir root(run.path());
    QString executable = m_installed;
    if (!copyTo.isEmpty()) {
        QVERIFY(root.mkpath(copyTo));
        // The program is its executable and the module it loads.
        executable = root.filePath(copyTo + QStringLiteral("/kelvadin"));
        QVERIFY(QFile::copy(QStringLiteral(KELVADIN_EXECUTABLE), executable));
        QVERIFY(QFile::copy(QStringLiteral(KELVADIN_PROGRAM_MODULE_FILE),
                            root.filePath(copyTo + QStringLiteral("/kelvadin-program.so"))));
    }
    const QStringList arguments =
        dataDir.isEmpty() ? QStringList() : QStringList{"--data-dir", root.filePath(dataDir)};

    RunningProgram program(executable, arguments, root.filePath("home"));
    const QDir data(root.filePath(dataFolder));
    QTRY_VERIFY_WITH_TIMEOUT(allExist(data, DataFiles), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(root.filePath(settingsFile)), 30000);
    QVERIFY(QFileInfo(data.filePath("browser-profile")).isDir());
    QVERIFY(program.process().state() == QProcess::Running);

    // Nothing lands anywhere else: not beside the installed program, not in the other folder.
    QVERIFY(!QFile::exists(m_root.filePath("prefix/bin/posts.txt")));
    if (dataFolder != QLatin1String("home/.local/share/Kelvadin/Kelvadin"))
        QVERIFY(!QFile::exists(root.filePath("home/.local/share/Kelvadin/Kelvadin/posts.txt")));
}

void TestRunningProgram::secondStartOnTheSameFolderHandsOverAndACrashLeavesNoLock()
{
    QTemporaryDir run;
    const QString data = QDir(run.path()).filePath("data");
    const QString home = QDir(run.path()).filePath("home");
    const QStringList arguments{"--data-dir", data};
    auto first = std::make_unique<RunningProgram>(m_installed, arguments, home);
    QTRY_VERIFY_WITH_TIMEOUT(answers(data), 60000);

    RunningProgram second(m_installed, arguments, home);
    QVERIFY(second.process().waitForFinished(30000));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY(first->process().state() == QProcess::Running);

    // A program killed outright leaves its lock file behind; the next start takes over.
    first->process().kill();
    QVERIFY(first->process().waitForFinished(30000));
    first.reset();
    QVERIFY(QFile::exists(QDir(data).filePath(".kelvadin.lock")));
    RunningProgram third(m_installed, arguments, home);
    QTRY_VERIFY_WITH_TIMEOUT(answers(data), 60000);
    QVERIFY(third.process().state() == QProcess::Running);
}

void TestRunningProgram::startsOnTwoFoldersBothRun()
{
    QTemporaryDir run;
    const QDir root(run.path());
    RunningProgram one(m_installed, {"--data-dir", root.filePath("one")}, root.filePath("home"));
    RunningProgram two(m_installed, {"--data-dir", root.filePath("two")}, root.filePath("home"));
    QTRY_VERIFY_WITH_TIMEOUT(answers(root.filePath("one")) && answers(root.filePath("two")), 60000);
    QVERIFY(one.process().state() == QProcess::Running);
    QVERIFY(two.process().state() == QProcess::Running);
}

QTEST_GUILESS_MAIN(TestRunningProgram)
#include "tst_runningprogram.moc"
