#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/downloadsaver.h"
#include "browser/savefiledialog.h"
#include "support/localhttpserver.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

constexpr int Timeout = 20000;

// Answers the save dialog with a prepared path and records what it was offered.
class AnsweringDialog final : public SaveFileDialog
{
public:
    QString chooseSavePath(const QString &suggestedPath) override
    {
        offered << suggestedPath;
        return answer;
    }

    QString answer;
    QStringList offered;
};

} // namespace

class TestDownloadSaver : public QObject
{
    Q_OBJECT

public:
    explicit TestDownloadSaver(const AppFolder &folder) : m_folder(folder) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void savesWhereUserChooses_data();
    void savesWhereUserChooses();

private:
    AppFolder m_folder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
};

void TestDownloadSaver::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_folder, this);
}

void TestDownloadSaver::cleanupTestCase()
{
    delete m_profile;
}

void TestDownloadSaver::savesWhereUserChooses_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("saved");
    // The dialog starts in the Downloads folder, or in the home folder where there is none.
    QTest::addColumn<bool>("downloadsFolder");

    QTest::newRow("new file") << "saved.zip" << true << true;
    QTest::newRow("file replaced") << "existing.zip" << true << false;
    QTest::newRow("dialog cancelled") << "" << false << true;
    QTest::newRow("folder in the chosen place") << "folder" << false << false;
}

void TestDownloadSaver::savesWhereUserChooses()
{
    QFETCH(QString, choice);
    QFETCH(bool, saved);
    QFETCH(bool, downloadsFolder);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    if (downloadsFolder)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Downloads")));
    const QByteArray realHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&realHome] { qputenv("HOME", realHome); });
    const QByteArray content =
        QByteArray("PK\x03\x04 attachment bytes \x00\xff", 24).repeated(1000);
    m_server.setResponse("/download.php",
                         {200,
                          {{"Content-Type", "application/octet-stream"},
                           {"Content-Disposition", "attachment; filename=\"attachment.zip\""}},
                          content});
    m_server.setResponse("/thread", LocalHttpServer::html("<a href=\"/download.php\">File</a>"));
    QTemporaryDir target;
    QVERIFY(target.isValid());
    QVERIFY(QDir(target.path()).mkdir(QStringLiteral("folder")));
    QFile existing(target.filePath(QStringLiteral("existing.zip")));
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3);
    existing.close();
    AnsweringDialog dialog;
    dialog.answer = choice.isEmpty() ? QString() : target.filePath(choice);
    RecordingPrompts prompts;
    DownloadSaver saver(m_profile, &dialog, &prompts, nullptr);
    QSignalSpy savedSpy(&saver, &DownloadSaver::saved);
    QSignalSpy requested(m_profile, &QWebEngineProfile::downloadRequested);
    auto host = std::make_unique<QWidget>();
    BrowserComponent browser(m_profile, host.get());
    QSignalSpy complete(&browser, &BrowserComponent::DownloadComplete);
    browser.Navigate(m_server.url(QStringLiteral("/thread")).toString());
    QVERIFY(complete.wait(Timeout));

    qobject_cast<QWebEngineView *>(browser.widget())
        ->page()
        ->runJavaScript(QStringLiteral("document.querySelector('a').click()"));

    QVERIFY(requested.wait(Timeout));
    auto *download = requested.first().first().value<QWebEngineDownloadRequest *>();
    QTRY_VERIFY_WITH_TIMEOUT(download->isFinished(), Timeout);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.offered.size(), 1, Timeout);
    const QDir offeredFolder(downloadsFolder ? home.filePath(QStringLiteral("Downloads"))
                                             : home.path());
    QCOMPARE(dialog.offered.first(), offeredFolder.filePath(QStringLiteral("attachment.zip")));
    if (saved) {
        QTRY_COMPARE_WITH_TIMEOUT(savedSpy.count(), 1, Timeout);
        QCOMPARE(savedSpy.first().first().toString(), dialog.answer);
        QFile file(dialog.answer);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        QVERIFY(prompts.calls().isEmpty());
    } else {
        QCOMPARE(savedSpy.count(), 0);
        QCOMPARE(prompts.calls().size(), choice.isEmpty() ? 0 : 1);
        if (!choice.isEmpty())
            QVERIFY(prompts.calls().first().text.startsWith(
                QStringLiteral("The download could not be saved to ")));
    }
    // The engine removes a cancelled download's file shortly after it reports the end.
    QDir partial(download->downloadDirectory());
    QTRY_COMPARE_WITH_TIMEOUT(partial.entryList(QDir::Files), QStringList(), Timeout);
    QStringList expectedFiles{QStringLiteral("existing.zip")};
    if (choice == QLatin1String("saved.zip"))
        expectedFiles.append(choice);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
    if (choice != QLatin1String("existing.zip")) {
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("old"));
    }
}

int main(int argc, char *argv[])
{
    const TempAppFolder folder;
    QApplication app(argc, argv);
    if (!folder.isValid())
        return 1;
    TestDownloadSaver test(folder.folder());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_downloadsaver.moc"
