#include "forums/forumlist.h"
#include "forums/systemkeyring.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Runs twice (tests/CMakeLists.txt, tests/keyringsession.sh): on a private session bus with
// gnome-keyring's Secret Service, and on a bus where no keyring answers. Each test says which
// it needs.

namespace {
const QString ForumsFile = QStringLiteral("posts2.txt");

bool serviceRuns()
{
    return qEnvironmentVariable("KELVADIN_TEST_KEYRING") == QLatin1String("with");
}

#define NEEDS_KEYRING(wanted)                                                                      \
    if (serviceRuns() != (wanted))                                                                 \
        QSKIP(wanted ? "Runs on a bus with a Secret Service (tst_keyring)"                         \
                     : "Runs on a bus without a Secret Service (tst_keyring_without_service)");

// Every fixture keeps its entries under a name of its own, so tests never see each other's.
QString freshProgramName()
{
    static int fixtures = 0;
    return QStringLiteral("Kelvadin test %1").arg(++fixtures);
}

// A forum list on a temporary posts2.txt with the session's keyring.
class KeyringFixture
{
public:
    explicit KeyringFixture(const QByteArray &file) : keyring(freshProgramName())
    {
        temp.writeBytes(ForumsFile, file);
        forums = std::make_unique<ForumList>(temp.folder(), prompts, QStringLiteral("Kelvadin"));
        forums->setKeyring(&keyring);
        QObject::connect(forums.get(), &ForumList::loginShown,
                         [this](const QString &shownUser, const QString &shownPassword) {
                             user = shownUser;
                             password = shownPassword;
                         });
        QObject::connect(forums.get(), &ForumList::passwordPending,
                         [this](bool isPending) { pending = isPending; });
        QObject::connect(forums.get(), &ForumList::busyChanged,
                         [this](bool isBusy) { busy = isBusy; });
        loaded = !forums->LoadForums();
    }

    QByteArray file() const { return temp.readBytes(ForumsFile); }

    // Moves the passwords and waits until the move, deletions included, has ended.
    bool switchTo(bool inKeyring)
    {
        forums->setPasswordsInKeyring(inKeyring);
        return idle();
    }
    bool idle()
    {
        return QTest::qWaitFor([this] { return !busy; }, 20000);
    }

    void click(int row)
    {
        forums->selection()->setCurrentIndex(forums->lstPosts2()->index(row),
                                             QItemSelectionModel::ClearAndSelect);
    }
    bool passwordShown()
    {
        return QTest::qWaitFor([this] { return !pending; }, 20000);
    }

    // What the keyring holds for the forum, asked directly.
    KeyringReply entry(const QString &address, const QString &userName)
    {
        std::optional<KeyringReply> answer;
        QObject context;
        keyring.readPassword(address, userName, &context,
                             [&answer](const KeyringReply &reply) { answer = reply; });
        if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000))
            return KeyringReply{KeyringReply::Status::Unavailable, {}, QStringLiteral("no answer")};
        return answer.value_or(KeyringReply{KeyringReply::Status::Unavailable, {}, {}});
    }

    // Nothing the user was shown holds a password.
    bool promptsHold(const QStringList &passwords) const
    {
        for (const RecordingPrompts::Call &call : prompts.calls()) {
            for (const QString &secret : passwords) {
                if (!secret.isEmpty() && call.text.contains(secret))
                    return true;
            }
        }
        return false;
    }

    TempAppFolder temp;
    RecordingPrompts prompts;
    SystemKeyring keyring;
    std::unique_ptr<ForumList> forums;
    bool loaded = false;
    QString user;
    QString password;
    bool pending = false;
    bool busy = false;
};

// Locks the default collection through the Secret Service, as the desktop does when the
// screen locks: writes are refused from then on, since no one can answer the unlock prompt.
bool lockKeyring()
{
    QDBusInterface service(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
    const QDBusReply<QDBusObjectPath> collection =
        service.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!collection.isValid())
        return false;
    const QDBusMessage locked = service.call(
        QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{collection.value()}));
    return locked.type() == QDBusMessage::ReplyMessage;
}
} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsTheFile_data();
    void roundTripKeepsTheFile();
    void whileOnTheKeyringHoldsThePasswords();
    void startUpMovesPasswordsFoundInTheFile();
    void withoutServiceThePasswordsStayInTheFile();
    // Locks the session's keyring for good: the last test of the run.
    void refusedRequestsLeaveTheFileUntouched();
};

void TestKeyring::roundTripKeepsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("inKeyring");
    QTest::addColumn<QStringList>("passwords");

    QTest::newRow("one forum") << QByteArray("http://a.example/|ann|secret\r\n\r\n")
                               << QByteArray("http://a.example/|ann|\r\n\r\n")
                               << QStringList{"secret"};
    QTest::newRow("\"|\" in the password")
        << QByteArray("http://a.example/|ann|pa|ss|\r\n\r\n")
        << QByteArray("http://a.example/|ann|\r\n\r\n") << QStringList{"pa|ss|"};
    QTest::newRow("non-ASCII password")
        << QByteArray(
               "http://a.example/|J\xc3\xb6rg|p\xc3\xa4ss w\xc3\xb6rd \xf0\x9f\x94\x91\r\n\r\n")
        << QByteArray("http://a.example/|J\xc3\xb6rg|\r\n\r\n")
        << QStringList{QStringLiteral("päss wörd 🔑")};
    QTest::newRow("Windows-1252 file")
        << QByteArray("http://a.example/|J\xf6rg|gr\xfc\xdf\r\n\r\n")
        << QByteArray("http://a.example/|J\xf6rg|\r\n\r\n") << QStringList{"grüß"};
    QTest::newRow("several forums, one without password")
        << QByteArray("http://a.example/|ann|one\r\n\r\nhttps://b.example/f?x=1|Enter "
                      "Username|\r\n\r\nhttp://c.example/|bob| two \r\n\r\n")
        << QByteArray("http://a.example/|ann|\r\n\r\nhttps://b.example/f?x=1|Enter "
                      "Username|\r\n\r\nhttp://c.example/|bob|\r\n\r\n")
        << QStringList{"one", "", " two "};
    QTest::newRow("no forums") << QByteArray() << QByteArray() << QStringList{};
}

void TestKeyring::roundTripKeepsTheFile()
{
    NEEDS_KEYRING(true);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, inKeyring);
    QFETCH(QStringList, passwords);
    KeyringFixture f(file);
    QVERIFY(f.loaded);

    QVERIFY(f.switchTo(true));
    QVERIFY(f.forums->passwordsInKeyring());
    QCOMPARE(f.file(), inKeyring);
    const QStringList urls = f.forums->lstPosts2()->stringList();
    const QStringList logins = f.forums->lstLogins()->stringList();
    for (qsizetype row = 0; row < passwords.size(); ++row) {
        const KeyringReply entry = f.entry(urls.at(row), logins.at(row).section(u'|', 0, 0));
        if (passwords.at(row).isEmpty()) {
            QCOMPARE(entry.status, KeyringReply::Status::NotFound);
        } else {
            QCOMPARE(entry.status, KeyringReply::Status::Done);
            QCOMPARE(entry.password, passwords.at(row));
        }
    }

    QVERIFY(f.switchTo(false));
    QVERIFY(!f.forums->passwordsInKeyring());
    QCOMPARE(f.file(), file);
    // Once the file holds them again the keyring forgets them.
    for (qsizetype row = 0; row < passwords.size(); ++row) {
        QCOMPARE(f.entry(urls.at(row), logins.at(row).section(u'|', 0, 0)).status,
                 KeyringReply::Status::NotFound);
    }
    QCOMPARE(f.prompts.calls().size(), 0);
}

void TestKeyring::whileOnTheKeyringHoldsThePasswords()
{
    NEEDS_KEYRING(true);
    KeyringFixture f("http://a.example/|ann|first\r\n\r\nhttp://b.example/|bob|\r\n\r\n");
    QVERIFY(f.switchTo(true));

    // The box waits for the keyring; the password cannot be pasted meanwhile.
    f.click(0);
    QVERIFY(f.pending);
    QCOMPARE(f.password, QString());
    QVERIFY(f.passwordShown());
    QCOMPARE(f.user, QStringLiteral("ann"));
    QCOMPARE(f.password, QStringLiteral("first"));

    // Typed passwords go to the keyring only; a new user name takes the entry along.
    f.forums->StoreLogin(QStringLiteral("ann"), QStringLiteral("sec|ond ä"));
    f.forums->StoreLogin(QStringLiteral("anna"), QStringLiteral("sec|ond ä"));
    QTRY_COMPARE(f.entry(QStringLiteral("http://a.example/"), QStringLiteral("anna")).password,
                 QStringLiteral("sec|ond ä"));
    QCOMPARE(f.entry(QStringLiteral("http://a.example/"), QStringLiteral("ann")).status,
             KeyringReply::Status::NotFound);
    QCOMPARE(f.file(), QByteArray("http://a.example/|anna|\r\n\r\nhttp://b.example/|bob|\r\n\r\n"));

    // A forum with no entry shows no password.
    f.click(1);
    QVERIFY(f.passwordShown());
    QCOMPARE(f.user, QStringLiteral("bob"));
    QCOMPARE(f.password, QString());

    // A forum added now keeps its password in the keyring only.
    f.forums->AddCurrentForum(QStringLiteral("http://c.example/"));
    QVERIFY(f.passwordShown());
    f.forums->StoreLogin(QStringLiteral("cid"), QStringLiteral("third"));
    QTRY_COMPARE(f.entry(QStringLiteral("http://c.example/"), QStringLiteral("cid")).password,
                 QStringLiteral("third"));
    QVERIFY(f.file().endsWith("http://c.example/|cid|\r\n\r\n"));

    // Removing a forum deletes its entry.
    f.click(0);
    QVERIFY(f.passwordShown());
    f.forums->RemoveForum();
    QTRY_COMPARE(f.entry(QStringLiteral("http://a.example/"), QStringLiteral("anna")).status,
                 KeyringReply::Status::NotFound);

    // Back in the file, every password is where it was typed.
    QVERIFY(f.switchTo(false));
    QCOMPARE(f.file(),
             QByteArray("http://b.example/|bob|\r\n\r\nhttp://c.example/|cid|third\r\n\r\n"));
    QCOMPARE(f.prompts.calls().size(), 0);
}

void TestKeyring::startUpMovesPasswordsFoundInTheFile()
{
    NEEDS_KEYRING(true);
    KeyringFixture f("http://a.example/|ann|\r\n\r\nhttp://b.example/|bob|restored\r\n\r\n");
    f.forums->startWithPasswordsInKeyring();
    QVERIFY(f.idle());
    QVERIFY(f.forums->passwordsInKeyring());
    QCOMPARE(f.file(), QByteArray("http://a.example/|ann|\r\n\r\nhttp://b.example/|bob|\r\n\r\n"));
    QCOMPARE(f.entry(QStringLiteral("http://b.example/"), QStringLiteral("bob")).password,
             QStringLiteral("restored"));
}

void TestKeyring::withoutServiceThePasswordsStayInTheFile()
{
    NEEDS_KEYRING(false);
    const QByteArray file("http://a.example/|ann|opensesame\r\n\r\nhttp://b.example/|bob|\r\n\r\n");
    KeyringFixture f(file);

    QVERIFY(f.switchTo(true));
    QVERIFY(!f.forums->passwordsInKeyring());
    QCOMPARE(f.file(), file);
    QCOMPARE(f.prompts.calls().size(), 1);
    QVERIFY2(f.prompts.calls().first().text.contains(
                 QStringLiteral("No system keyring service answered")),
             qPrintable(f.prompts.calls().first().text));

    // Started with the setting on, the program says so once and goes on with the file.
    KeyringFixture started(file + "http://c.example/|cid|\r\n\r\n");
    started.forums->startWithPasswordsInKeyring();
    QVERIFY(started.idle());
    QCOMPARE(started.file(), file + "http://c.example/|cid|\r\n\r\n");
    QCOMPARE(started.prompts.calls().size(), 1);
    started.click(0);
    QVERIFY(started.passwordShown());
    QCOMPARE(started.password, QStringLiteral("opensesame"));
    started.click(1);
    QVERIFY(started.passwordShown());
    QCOMPARE(started.password, QString());
    QCOMPARE(started.prompts.calls().size(), 1);

    // A password typed meanwhile stays in the file.
    started.forums->StoreLogin(QStringLiteral("bob"), QStringLiteral("typedpass"));
    const QByteArray typed("http://a.example/|ann|opensesame\r\n\r\n"
                           "http://b.example/|bob|typedpass\r\n\r\n"
                           "http://c.example/|cid|\r\n\r\n");
    QTRY_COMPARE(started.file(), typed);

    // It can be switched off without a keyring: the file stays as it is.
    QVERIFY(started.switchTo(false));
    QVERIFY(!started.forums->passwordsInKeyring());
    QCOMPARE(started.prompts.calls().size(), 2);
    QVERIFY(started.prompts.calls().last().text.startsWith(
        QStringLiteral("Your forum passwords are kept in posts2.txt from now on.")));
    QCOMPARE(started.file(), typed);
    QVERIFY(!f.promptsHold({"opensesame"}));
    QVERIFY(!started.promptsHold({"opensesame", "typedpass"}));
}

void TestKeyring::refusedRequestsLeaveTheFileUntouched()
{
    NEEDS_KEYRING(true);
    const QByteArray withPasswords("http://a.example/|ann|first\r\n\r\n"
                                   "http://b.example/|bob|second\r\n\r\n");
    KeyringFixture keptOut(withPasswords);
    KeyringFixture keptIn(withPasswords);
    QVERIFY(keptIn.switchTo(true));
    QVERIFY(lockKeyring());

    QVERIFY(keptOut.switchTo(true));
    QVERIFY(!keptOut.forums->passwordsInKeyring());
    QCOMPARE(keptOut.file(), withPasswords);
    QCOMPARE(keptOut.prompts.calls().size(), 1);
    QVERIFY2(keptOut.prompts.calls().first().text.contains(
                 QStringLiteral("The system keyring is locked or refused access")),
             qPrintable(keptOut.prompts.calls().first().text));

    // Read from a locked keyring, every password would seem missing: the file keeps its empty
    // fields and the keyring its passwords.
    const QByteArray inKeyring = keptIn.file();
    QVERIFY(keptIn.switchTo(false));
    QVERIFY(keptIn.forums->passwordsInKeyring());
    QCOMPARE(keptIn.file(), inKeyring);
    QCOMPARE(keptIn.prompts.calls().size(), 1);
    QVERIFY(keptIn.prompts.calls().first().text.startsWith(
        QStringLiteral("Your forum passwords stay in the system keyring")));

    QVERIFY(!keptOut.promptsHold({"first", "second"}));
    QVERIFY(!keptIn.promptsHold({"first", "second"}));
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
