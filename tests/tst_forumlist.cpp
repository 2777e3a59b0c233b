#include "forums/forumlist.h"
#include "forums/forumsfile.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {
const QString ForumsFile = QStringLiteral("posts2.txt");
// Written over posts2.txt to show that an operation saved nothing.
const QByteArray Untouched = "untouched";

const QFileDevice::Permissions GroupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;

QFileDevice::Permissions unixPermissions(const QString &path)
{
    return QFile::permissions(path) & (OwnerOnly | QFileDevice::ExeOwner | GroupAndOthers);
}

// Files grow no larger than a few bytes while it lives, as on a full disk; root is bound by it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};
} // namespace

// A forum list on a temporary folder, with what the window's controls would show.
class ForumListFixture
{
public:
    explicit ForumListFixture(const QByteArray &file)
    {
        if (!temp.writeBytes(ForumsFile, file))
            return;
        forums = std::make_unique<ForumList>(temp.folder(), prompts, QStringLiteral("Kelvadin"));
        QObject::connect(forums.get(), &ForumList::loginShown,
                         [this](const QString &shownUser, const QString &shownPassword) {
                             user = shownUser;
                             password = shownPassword;
                         });
        QObject::connect(forums.get(), &ForumList::loginBoxesEnabled,
                         [this](bool enabled) { boxesEnabled = enabled; });
        QObject::connect(forums.get(), &ForumList::statusText,
                         [this](const QString &text) { panel2 = text; });
        loadFailure = forums->LoadForums();
    }

    bool isValid() const { return forums && !loadFailure; }
    QStringList urls() const { return forums->lstPosts2()->stringList(); }
    QStringList logins() const { return forums->lstLogins()->stringList(); }
    QByteArray file() const { return temp.readBytes(ForumsFile); }
    bool markFile() const { return temp.writeBytes(ForumsFile, Untouched); }
    // Selects a row as a click in the list does.
    void click(int row) const
    {
        forums->selection()->setCurrentIndex(forums->lstPosts2()->index(row),
                                             QItemSelectionModel::ClearAndSelect);
    }
    bool putFolderInFilesPlace() const
    {
        return QFile::remove(temp.filePath(ForumsFile)) &&
               QDir(temp.folder().path()).mkdir(ForumsFile);
    }

    TempAppFolder temp;
    RecordingPrompts prompts;
    std::unique_ptr<ForumList> forums;
    std::optional<Failure> loadFailure;
    QString user = QStringLiteral("(never shown)");
    QString password = QStringLiteral("(never shown)");
    bool boxesEnabled = false;
    QString panel2;
};

const QByteArray ThreeForums = "http://a.example/|ann|pa\r\n\r\n"
                               "http://b.example/|bob|pb\r\n\r\n"
                               "http://c.example/|cid|pc\r\n\r\n";

class TestForumList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFile_data();
    void readsFile();
    void writesFile_data();
    void writesFile();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void loadNarrowsPermissionsAndReportsUnreadableFile();
    void addCurrentForum_data();
    void addCurrentForum();
    void storeLoginSavesTheShownForum();
    void storeLoginKeepsFileEncoding_data();
    void storeLoginKeepsFileEncoding();
    void storeLoginWithoutShownForumStoresNothing();
    void removeForum_data();
    void removeForum();
    void removalLeavesOtherLoginsAsTyped_data();
    void removalLeavesOtherLoginsAsTyped();
    void refillingBoxesNeverMixesLogins();
    void openForumOnlyAsksForNavigation();
    void failingSaveIsReportedOnceUntilItSucceeds();
};

void TestForumList::readsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("logins");
    QTest::newRow("0-byte file") << QByteArray() << QStringList() << QStringList();
    QTest::newRow("CR LF only") << QByteArray("\r\n") << QStringList() << QStringList();
    QTest::newRow("blank and one-space lines between records")
        << QByteArray("\r\n \r\nhttp://a.example|ann|pa\r\n\r\n \r\n\r\n"
                      "http://b.example|bob|pb\r\n \r\n")
        << QStringList{"http://a.example", "http://b.example"} << QStringList{"ann|pa", "bob|pb"};
    QTest::newRow("two blanks are a record")
        << QByteArray("  \r\n") << QStringList{"  "} << QStringList{"|"};
    QTest::newRow("URL only, pairing kept")
        << QByteArray("http://a.example\r\n\r\nhttp://b.example|bob|pb\r\n\r\n")
        << QStringList{"http://a.example", "http://b.example"} << QStringList{"|", "bob|pb"};
    QTest::newRow("URL and user only, pairing kept")
        << QByteArray("http://a.example|ann\r\n\r\nhttp://b.example|bob|pb\r\n\r\n")
        << QStringList{"http://a.example", "http://b.example"} << QStringList{"ann|", "bob|pb"};
    QTest::newRow("new forum not edited")
        << QByteArray("http://a.example|Enter Username|\r\n") << QStringList{"http://a.example"}
        << QStringList{"Enter Username|"};
    QTest::newRow("\"|\" in the password read whole")
        << QByteArray("http://a.example|ann|p|a|\r\n\r\n") << QStringList{"http://a.example"}
        << QStringList{"ann|p|a|"};
    QTest::newRow("more than three fields")
        << QByteArray("http://a.example|ann|pa|x|y\r\n") << QStringList{"http://a.example"}
        << QStringList{"ann|pa|x|y"};
    QTest::newRow("lone CR ends a record, lone LF stays in it")
        << QByteArray("http://a.example|ann|p\na\rhttp://b.example|bob|pb")
        << QStringList{"http://a.example", "http://b.example"} << QStringList{"ann|p\na", "bob|pb"};
    QTest::newRow("UTF-8") << QByteArray("http://a.example/caf\xc3\xa9|Jos\xc3\xa9|\xf0\x9f\x98\x80"
                                         "\r\n\r\n")
                           << QStringList{u"http://a.example/café"_qs} << QStringList{u"José|😀"_qs};
    QTest::newRow("Windows-1252") << QByteArray("http://a.example|Jos\xe9|\x80\x81\r\n\r\n")
                                  << QStringList{"http://a.example"}
                                  << QStringList{u"José|€\u0081"_qs};
}

void TestForumList::readsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, logins);
    TempAppFolder temp;
    QVERIFY(temp.writeBytes(ForumsFile, bytes));
    const Result<ForumRows> rows = ReadForumsFile(temp.filePath(ForumsFile));
    QVERIFY(rows.ok());
    QCOMPARE(rows->urls, urls);
    QCOMPARE(rows->logins, logins);
}

void TestForumList::writesFile_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("logins");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("writtenEncoding");
    const int utf8 = int(TextEncoding::Utf8);
    const int cp1252 = int(TextEncoding::Windows1252);
    QTest::newRow("empty list") << QStringList() << QStringList() << utf8 << QByteArray() << utf8;
    QTest::newRow("new forum not edited")
        << QStringList{"http://a.example/"} << QStringList{"Enter Username|"} << utf8
        << QByteArray("http://a.example/|Enter Username|\r\n\r\n") << utf8;
    QTest::newRow("two forums, \"|\" in a password")
        << QStringList{"http://a.example/", "https://b.example/x?y=1"}
        << QStringList{"ann|pa", "bob|p|b"} << utf8
        << QByteArray("http://a.example/|ann|pa\r\n\r\nhttps://b.example/x?y=1|bob|p|b\r\n\r\n")
        << utf8;
    QTest::newRow("UTF-8") << QStringList{u"http://a.example/café"_qs} << QStringList{u"José|p😀"_qs}
                           << utf8
                           << QByteArray(
                                  "http://a.example/caf\xc3\xa9|Jos\xc3\xa9|p\xf0\x9f\x98\x80"
                                  "\r\n\r\n")
                           << utf8;
    QTest::newRow("Windows-1252") << QStringList{"http://a.example/"}
                                  << QStringList{u"José|€\u0081"_qs} << cp1252
                                  << QByteArray("http://a.example/|Jos\xe9|\x80\x81\r\n\r\n")
                                  << cp1252;
    QTest::newRow("Windows-1252 file, text it lacks")
        << QStringList{"http://a.example/"} << QStringList{u"José|😀"_qs} << cp1252
        << QByteArray("http://a.example/|Jos\xc3\xa9|\xf0\x9f\x98\x80\r\n\r\n") << utf8;
}

void TestForumList::writesFile()
{
    QFETCH(QStringList, urls);
    QFETCH(QStringList, logins);
    QFETCH(int, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(int, writtenEncoding);
    TempAppFolder temp;
    const QString path = temp.filePath(ForumsFile);
    const Result<TextEncoding> written =
        WriteForumsFile(path, urls, logins, static_cast<TextEncoding>(encoding));
    QVERIFY(written.ok());
    QCOMPARE(int(written.value()), writtenEncoding);
    QCOMPARE(temp.readBytes(ForumsFile), bytes);
    QCOMPARE(unixPermissions(path), OwnerOnly);

    const Result<ForumRows> reread = ReadForumsFile(path);
    QVERIFY(reread.ok());
    QCOMPARE(reread->urls, urls);
    QCOMPARE(reread->logins, logins);
}

void TestForumList::failedWriteKeepsOldFile_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << true;
    QTest::newRow("folder in the file's place") << false;
}

void TestForumList::failedWriteKeepsOldFile()
{
    QFETCH(bool, diskFull);
    TempAppFolder temp;
    const QString path = temp.filePath(ForumsFile);
    const QByteArray old = "http://a.example/|ann|pa\r\n\r\n";
    QVERIFY(WriteForumsFile(path, {"http://a.example/"}, {"ann|pa"}, TextEncoding::Utf8).ok());
    if (!diskFull) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir(temp.folder().path()).mkdir(ForumsFile));
    }

    const QStringList urls{"http://a.example/", "http://b.example/a-long-address"};
    const QStringList logins{"ann|pa", "bob|a-long-password"};
    std::optional<Result<TextEncoding>> written;
    if (diskFull) {
        const FileSizeLimit limit(old.size());
        QVERIFY(limit.isSet());
        written = WriteForumsFile(path, urls, logins, TextEncoding::Utf8);
    } else {
        written = WriteForumsFile(path, urls, logins, TextEncoding::Utf8);
    }
    QVERIFY(!written->ok());
    QCOMPARE(written->failure().what, path);
    QVERIFY(!written->failure().why.isEmpty());
    if (diskFull) {
        QCOMPARE(temp.readBytes(ForumsFile), old);
        QCOMPARE(unixPermissions(path), OwnerOnly);
    } else {
        QVERIFY(QFileInfo(path).isDir());
    }
    // No temporary file is left behind.
    QCOMPARE(QDir(temp.folder().path()).entryList(QDir::Files | QDir::Hidden),
             diskFull ? QStringList{ForumsFile} : QStringList());
}

void TestForumList::loadNarrowsPermissionsAndReportsUnreadableFile()
{
    ForumListFixture f("http://a.example/|ann|pa\r\n\r\n");
    QVERIFY(f.isValid());
    const QString path = f.temp.filePath(ForumsFile);
    QVERIFY(QFile::setPermissions(path, OwnerOnly | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther));
    QVERIFY(!f.forums->LoadForums());
    QCOMPARE(unixPermissions(path), OwnerOnly);
    QCOMPARE(f.urls(), QStringList{"http://a.example/"});

    QVERIFY(f.putFolderInFilesPlace());
    const std::optional<Failure> unreadable = f.forums->LoadForums();
    QVERIFY(unreadable);
    QCOMPARE(unreadable->what, path);
    QVERIFY(!unreadable->why.isEmpty());
    QCOMPARE(f.urls(), QStringList{"http://a.example/"});
    QCOMPARE(f.logins(), QStringList{"ann|pa"});
}

void TestForumList::addCurrentForum_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("added");
    QTest::newRow("http page") << "http://b.example/forum/index.php?id=3" << true;
    QTest::newRow("https page") << "https://b.example/" << true;
    QTest::newRow("listed address in other letter case") << "http://A.example/" << true;
    QTest::newRow("already listed") << "http://a.example/" << false;
    QTest::newRow("no page loaded") << "" << false;
    QTest::newRow("blank page") << "about:blank" << false;
    QTest::newRow("program's own page") << "qrc:/welcome.html" << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
}

void TestForumList::addCurrentForum()
{
    QFETCH(QString, address);
    QFETCH(bool, added);
    ForumListFixture f("http://a.example/|ann|pa\r\n\r\n");
    QVERIFY(f.isValid());
    QVERIFY(f.markFile());
    QSignalSpy shown(f.forums.get(), &ForumList::loginShown);

    f.forums->AddCurrentForum(address);
    if (!added) {
        QCOMPARE(f.urls(), QStringList{"http://a.example/"});
        QCOMPARE(f.logins(), QStringList{"ann|pa"});
        QCOMPARE(f.file(), Untouched);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(f.forums->selectedRow(), -1);
        return;
    }
    QCOMPARE(f.urls(), (QStringList{"http://a.example/", address}));
    QCOMPARE(f.logins(), (QStringList{"ann|pa", "Enter Username|"}));
    QCOMPARE(f.forums->selectedRow(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(f.user, QStringLiteral("Enter Username"));
    QCOMPARE(f.password, QString());
    QVERIFY(f.boxesEnabled);
    QCOMPARE(f.panel2, address);
    QCOMPARE(f.file(),
             "http://a.example/|ann|pa\r\n\r\n" + address.toUtf8() + "|Enter Username|\r\n\r\n");
    QVERIFY(f.prompts.calls().isEmpty());
}

void TestForumList::storeLoginSavesTheShownForum()
{
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    QVERIFY(!f.boxesEnabled);
    f.click(1);
    QCOMPARE(f.user, QStringLiteral("bob"));
    QCOMPARE(f.password, QStringLiteral("pb"));
    QVERIFY(f.boxesEnabled);
    QCOMPARE(f.panel2, QStringLiteral("http://b.example/"));

    f.forums->StoreLogin(QStringLiteral("bobby"), QStringLiteral("p|b"));
    QCOMPARE(f.logins(), (QStringList{"ann|pa", "bobby|p|b", "cid|pc"}));
    QCOMPARE(f.file(), QByteArray("http://a.example/|ann|pa\r\n\r\n"
                                  "http://b.example/|bobby|p|b\r\n\r\n"
                                  "http://c.example/|cid|pc\r\n\r\n"));
    // What would break the record never reaches the file.
    f.forums->StoreLogin(QStringLiteral("b|o\r\nb"), QStringLiteral("x\ny\r"));
    QCOMPARE(f.logins().at(1), QStringLiteral("bob|xy"));

    // The password keeps its "|" when shown again.
    f.forums->StoreLogin(QStringLiteral("bob"), QStringLiteral("|p|b|"));
    f.click(0);
    f.click(1);
    QCOMPARE(f.user, QStringLiteral("bob"));
    QCOMPARE(f.password, QStringLiteral("|p|b|"));
    QVERIFY(f.prompts.calls().isEmpty());
}

void TestForumList::storeLoginKeepsFileEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("Windows-1252") << QByteArray("http://a.example/caf\xe9|Jos\xe9|x\r\n\r\n")
                                  << u"\u20acuro"_qs
                                  << QByteArray("http://a.example/caf\xe9|Jos\xe9|\x80uro\r\n\r\n");
    QTest::newRow("Windows-1252, text it lacks")
        << QByteArray("http://a.example/caf\xe9|Jos\xe9|x\r\n\r\n") << u"😀"_qs
        << QByteArray("http://a.example/caf\xc3\xa9|Jos\xc3\xa9|\xf0\x9f\x98\x80\r\n\r\n");
    QTest::newRow("UTF-8") << QByteArray("http://a.example/caf\xc3\xa9|Jos\xc3\xa9|x\r\n\r\n")
                           << u"\u20acuro"_qs
                           << QByteArray("http://a.example/caf\xc3\xa9|Jos\xc3\xa9|\xe2\x82\xac"
                                         "uro\r\n\r\n");
}

void TestForumList::storeLoginKeepsFileEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, password);
    QFETCH(QByteArray, after);
    ForumListFixture f(before);
    QVERIFY(f.isValid());
    f.click(0);
    f.forums->StoreLogin(f.user, password);
    QCOMPARE(f.file(), after);
}

void TestForumList::storeLoginWithoutShownForumStoresNothing()
{
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    QVERIFY(f.markFile());
    f.forums->StoreLogin(QStringLiteral("eve"), QStringLiteral("pe"));
    f.click(2);
    f.forums->selection()->clearSelection();
    QCOMPARE(f.user, QString());
    QCOMPARE(f.password, QString());
    QVERIFY(!f.boxesEnabled);
    f.forums->StoreLogin(QStringLiteral("eve"), QStringLiteral("pe"));
    QCOMPARE(f.logins(), (QStringList{"ann|pa", "bob|pb", "cid|pc"}));
    QCOMPARE(f.file(), Untouched);
}

void TestForumList::removeForum_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("logins");
    QTest::newRow("first") << 0 << QStringList{"http://b.example/", "http://c.example/"}
                           << QStringList{"bob|pb", "cid|pc"};
    QTest::newRow("middle") << 1 << QStringList{"http://a.example/", "http://c.example/"}
                            << QStringList{"ann|pa", "cid|pc"};
    QTest::newRow("last") << 2 << QStringList{"http://a.example/", "http://b.example/"}
                          << QStringList{"ann|pa", "bob|pb"};
    QTest::newRow("no selection") << -1
                                  << QStringList{"http://a.example/", "http://b.example/",
                                                 "http://c.example/"}
                                  << QStringList{"ann|pa", "bob|pb", "cid|pc"};
}

void TestForumList::removeForum()
{
    QFETCH(int, selected);
    QFETCH(QStringList, urls);
    QFETCH(QStringList, logins);
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    if (selected >= 0)
        f.click(selected);
    QVERIFY(f.markFile());

    f.forums->RemoveForum();
    QCOMPARE(f.urls(), urls);
    QCOMPARE(f.logins(), logins);
    QCOMPARE(f.forums->selectedRow(), -1);
    QVERIFY(!f.boxesEnabled);
    if (selected < 0) {
        QCOMPARE(f.file(), Untouched);
        return;
    }
    QCOMPARE(f.user, QString());
    QCOMPARE(f.password, QString());
    const Result<ForumRows> saved = ReadForumsFile(f.temp.filePath(ForumsFile));
    QVERIFY(saved.ok());
    QCOMPARE(saved->urls, urls);
    QCOMPARE(saved->logins, logins);

    // What is typed after the removal belongs to no forum.
    f.forums->StoreLogin(QStringLiteral("eve"), QStringLiteral("pe"));
    QCOMPARE(f.logins(), logins);
}

void TestForumList::removalLeavesOtherLoginsAsTyped_data()
{
    // The first forum's address alone makes the file Windows-1252; what is left after removing
    // it would be valid UTF-8 in Windows-1252 bytes.
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QString>("login");
    QTest::newRow("two-byte sequence") << QByteArray("bob|Ma\xdf\xab") << u"bob|Maß«"_qs;
    QTest::newRow("three-byte sequence") << QByteArray("b\xe2\x82\xac|p") << u"bâ‚¬|p"_qs;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf|p") << u"ï»¿|p"_qs;
}

void TestForumList::removalLeavesOtherLoginsAsTyped()
{
    QFETCH(QByteArray, kept);
    QFETCH(QString, login);
    ForumListFixture f("http://a.example/caf\xe9|ann|pa\r\n\r\nhttp://b.example/|" + kept +
                       "\r\n\r\n");
    QVERIFY(f.isValid());
    QCOMPARE(f.logins().value(1), login);
    f.click(0);
    f.forums->RemoveForum();

    // The next start reads the login that was shown.
    ForumList restarted(f.temp.folder(), f.prompts, QStringLiteral("Kelvadin"));
    QVERIFY(!restarted.LoadForums());
    QCOMPARE(restarted.lstPosts2()->stringList(), QStringList{"http://b.example/"});
    QCOMPARE(restarted.lstLogins()->stringList(), QStringList{login});
}

// A window that stores on every change of either box, its own filling included, must never
// pair one forum's user name with another's password.
void TestForumList::refillingBoxesNeverMixesLogins()
{
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    QString userBox;
    QString passwordBox;
    connect(f.forums.get(), &ForumList::loginShown,
            [&](const QString &user, const QString &password) {
                userBox = user;
                f.forums->StoreLogin(userBox, passwordBox);
                passwordBox = password;
                f.forums->StoreLogin(userBox, passwordBox);
            });
    QStringList stored;
    connect(f.forums->lstLogins(), &QAbstractItemModel::dataChanged,
            [&](const QModelIndex &index) { stored << index.data().toString(); });
    f.click(0);
    f.click(2);
    f.forums->ShowForumLogin(1);
    f.forums->ShowForumLogin(1);
    f.click(0);
    f.forums->RemoveForum();
    f.click(1);
    f.forums->AddCurrentForum(QStringLiteral("http://d.example/"));
    f.forums->RemoveForum();
    // Only the new forum's login was ever written.
    QCOMPARE(stored, QStringList{"Enter Username|"});
    QCOMPARE(f.logins(), (QStringList{"bob|pb", "cid|pc"}));
    QCOMPARE(f.file(),
             QByteArray("http://b.example/|bob|pb\r\n\r\nhttp://c.example/|cid|pc\r\n\r\n"));
}

void TestForumList::openForumOnlyAsksForNavigation()
{
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    f.click(0);
    QSignalSpy navigation(f.forums.get(), &ForumList::navigationRequested);
    QSignalSpy shown(f.forums.get(), &ForumList::loginShown);
    f.forums->OpenForum(2);
    f.forums->OpenForum(3);
    f.forums->OpenForum(-1);
    QCOMPARE(navigation.size(), 1);
    QCOMPARE(navigation.at(0).at(0).toString(), QStringLiteral("http://c.example/"));
    QCOMPARE(shown.size(), 0);
    QCOMPARE(f.forums->selectedRow(), 0);
}

void TestForumList::failingSaveIsReportedOnceUntilItSucceeds()
{
    ForumListFixture f(ThreeForums);
    QVERIFY(f.isValid());
    QVERIFY(f.putFolderInFilesPlace());
    f.click(1);
    for (const QString password : {"s", "se", "sec", "secr", "secret"})
        f.forums->StoreLogin(f.user, password);
    f.forums->AddCurrentForum(QStringLiteral("http://d.example/"));
    QCOMPARE(f.prompts.calls().size(), 1);
    const RecordingPrompts::Call call = f.prompts.calls().at(0);
    QVERIFY2(call.text.startsWith("There was an error saving your logins.\r\n\r\nError Number "),
             qPrintable(call.text));
    QVERIFY2(!call.text.contains("sec"), qPrintable(call.text));
    QCOMPARE(call.title, QStringLiteral("Kelvadin"));
    QCOMPARE(call.icon, Prompts::Icon::Critical);
    QCOMPARE(call.buttons, Prompts::Buttons::Ok);

    // The lists were kept and reach the file with the next save that works.
    QVERIFY(QDir(f.temp.folder().path()).rmdir(ForumsFile));
    f.forums->StoreLogin(QStringLiteral("dan"), QStringLiteral("pd"));
    QCOMPARE(f.file(), QByteArray("http://a.example/|ann|pa\r\n\r\n"
                                  "http://b.example/|bob|secret\r\n\r\n"
                                  "http://c.example/|cid|pc\r\n\r\n"
                                  "http://d.example/|dan|pd\r\n\r\n"));

    // A new run of failures is reported again, and the save at shutdown always reports.
    QVERIFY(f.putFolderInFilesPlace());
    f.forums->StoreLogin(QStringLiteral("dan"), QStringLiteral("p"));
    f.forums->StoreLogin(QStringLiteral("dan"), QStringLiteral("pdd"));
    QCOMPARE(f.prompts.calls().size(), 2);
    f.forums->SaveForums(ForumList::FailureReport::Always);
    f.forums->SaveForums(ForumList::FailureReport::Always);
    QCOMPARE(f.prompts.calls().size(), 4);
}

QTEST_GUILESS_MAIN(TestForumList)
#include "tst_forumlist.moc"
