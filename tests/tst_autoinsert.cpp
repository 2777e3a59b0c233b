#include "browser/autoinsert.h"
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/mainbrowserpane.h"
#include "browser/postingformscan.h"
#include "common/textfile.h"
#include "pageprobe.h"
#include "support/localhttpserver.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"
#include "support/webenginetestmain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

namespace {

constexpr int Timeout = 20000;

const QString ErrorText =
    QStringLiteral("Could not auto-insert your message.  Try pasting instead.");
const QString ErrorTitle = QStringLiteral("Auto-Insert Error");

// A converted message as the program hands it over: a link and two line breaks at the end.
const QString Message =
    QStringLiteral("Hello all,\r\nsee <a href='http://a.example'>http://a.example</a>\r\n\r\n");

// A text area keeps line breaks as line feeds.
QString asTextAreaKeepsIt(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Posting pages modelled on forum software old and new.

const QByteArray PhpBb2 = R"html(
<table><tr><td><form action="search.php" method="post"><input type="text" id="keywords"
  name="search_keywords"><input type="submit" value="Go"></form></td></tr></table>
<form action="posting.php" method="post" name="post" onsubmit="return checkForm(this)">
<table class="forumline">
<tr><td><b>Subject</b></td><td><input type="text" name="subject" id="subject" size="45"
  maxlength="60" value="Re: Welcome"></td></tr>
<tr><td><input type="button" class="button" accesskey="b" name="addbbcode0" value=" B "
  onclick="bbstyle(0)"><input type="button" class="button" name="addbbcode2" value=" i ">
<select name="addbbcode18" id="color" onchange="bbfontstyle('[color=' + this.value + ']')">
  <option value="#444444">Default</option><option value="darkred">Dark Red</option></select>
<script>document.write('<input type="button" id="spell" value="Spell check">');</script>
<input type="text" name="helpbox" id="helpbox" size="45" readonly
  value="Tip: <b>Bold</b> is [b]text[/b]"></td></tr>
<tr><td><textarea name="message" id="message" rows="15" cols="35" wrap="virtual"></textarea>
</td></tr>
<tr><td><input type="checkbox" name="attach_sig" id="sig" checked></td></tr>
<tr><td><input type="hidden" name="sid" id="sid" value="abc"><input type="hidden" name="mode"
  value="reply"><input type="submit" name="preview" value="Preview"><input type="submit"
  name="post" value="Submit"></td></tr>
</table></form>)html";

const QByteArray VBulletin3 = R"html(
<form action="search.php?do=process" method="post"><input type="hidden" name="do"
  value="process"><input type="text" id="query" name="query"><input type="submit"
  value="Go"></form>
<form action="newreply.php?do=postreply&amp;t=123" method="post" name="vbform">
<input type="hidden" name="s" value=""><input type="hidden" name="securitytoken" value="1-ab">
<fieldset><legend>Title</legend><input type="text" id="title" name="title"
  value="Re: Thread"></fieldset>
<div id="vB_Editor_001"><div class="controlbar"><select id="fontname"><option>Fonts</option>
  </select><button type="button">B</button></div>
<textarea name="message" id="message" rows="10" cols="60" style="width:540px;height:250px">
</textarea></div>
<fieldset><legend>Additional Options</legend><label><input type="checkbox" name="parseurl"
  value="1" checked> Automatically parse links</label></fieldset>
<input type="hidden" name="do" value="postreply"><input type="submit" name="sbutton"
  value="Submit Reply"></form>)html";

const QByteArray UpperCaseUbb = R"html(
<FORM ACTION="ultimatebb.cgi" METHOD="POST" NAME="REPLIER">
<INPUT TYPE="HIDDEN" NAME="ubb" VALUE="add_reply">
<TABLE><TR><TD><B>Username:</B></TD><TD><INPUT TYPE="TEXT" ID="user" NAME="UserName"></TD></TR>
<TR><TD><B>Password:</B></TD><TD><INPUT TYPE="PASSWORD" ID="pass" NAME="PassWord"></TD></TR>
<TR><TD><B>Message:</B></TD><TD><TEXTAREA ID="message" NAME="ReplyMessage" ROWS=15 COLS=45>
</TEXTAREA></TD></TR>
<TR><TD><INPUT TYPE="SUBMIT" NAME="Submit" VALUE="Submit Reply"></TD></TR></TABLE></FORM>)html";

const QByteArray PhpBb3 = R"html(
<form method="post" action="./search.php" id="search"><fieldset><input name="keywords"
  id="keywords" type="search"><button type="submit">Search</button></fieldset></form>
<form id="postform" method="post" action="./posting.php?mode=reply&amp;t=2">
<fieldset class="fields1"><dl><dt><label for="subject">Subject:</label></dt>
<dd><input type="text" name="subject" id="subject" value="Re: Welcome"></dd></dl>
<div id="format-buttons"><button type="button" class="button">B</button>
<input type="button" class="button2" name="addbbcode0" value="b">
<select name="addbbcode20" id="size"><option value="100">Normal</option></select></div>
<div id="message-box"><textarea name="message" id="message" rows="15" cols="76"></textarea></div>
</fieldset>
<fieldset class="submit-buttons"><input type="submit" name="preview" value="Preview">
<input type="submit" name="post" value="Submit"></fieldset></form>)html";

// A text area hidden to catch robots, with no editor beside it.
const QByteArray HiddenTextAreaOnly = R"html(
<form action="/threads/42/add-reply" method="post" class="block js-quickReply">
<input type="hidden" name="_xfToken" value="abc"><input id="subject" name="subject">
<textarea name="website" id="trap" style="display:none"></textarea>
<button type="submit">Post reply</button></form>)html";

const QByteArray QuickReplyCollapsed = R"html(
<form action="/quick" id="quick" style="display:none"><input type="hidden" name="t" value="2">
<textarea id="quickmessage"></textarea></form>
<form action="/reply" method="post"><input id="subject" name="subject">
<textarea id="message" name="message"></textarea></form>)html";

const QByteArray MessageAndSignature = R"html(
<form action="/post" method="post"><textarea id="message" name="message"></textarea>
<input id="subject" name="subject"><textarea id="signature" name="signature"></textarea></form>)html";

const QByteArray NoForm =
    R"html(<div class="post">Read only. <textarea id="raw"></textarea></div>)html";

const QByteArray FormsWithoutTextArea = R"html(
<form action="/login"><input id="user" name="user"><input id="pass" type="password"></form>
<form action="/search"><input id="q" name="q"><select id="where"><option>All</option></select>
</form>)html";

// A script put a field where the markup shows script text, so the page's count differs.
const QByteArray MarkupAndPageDisagree = R"html(
<form action="/post"><input id="subject"><textarea id="message"></textarea></form>
<script>
const holder = document.createElement('script');
holder.type = 'text/plain';
holder.appendChild(document.createElement('input'));
document.forms[0].insertBefore(holder, document.getElementById('subject'));
</script>)html";

} // namespace

class TestAutoInsert : public QObject
{
    Q_OBJECT

public:
    explicit TestAutoInsert(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void insertsIntoMessageField_data();
    void insertsIntoMessageField();
    void messageArrivesUnchanged_data();
    void messageArrivesUnchanged();
    void secondInsertReplacesValue();
    void clickWhileRunningIsIgnored();
    void unwritableScratchFileShowsError();

private:
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    bool load(const QByteArray &page);
    QVariant evaluate(const QString &script) const;
    bool insert();

    AppFolder m_profileFolder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<TempAppFolder> m_temp;
    std::unique_ptr<QWidget> m_host;
    RecordingPrompts m_prompts;
    BrowserComponent *m_browser = nullptr;
    MainBrowserPane *m_pane = nullptr;
    AutoInsert *m_autoInsert = nullptr;
    QString m_message;
};

void TestAutoInsert::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestAutoInsert::init()
{
    m_temp = std::make_unique<TempAppFolder>();
    m_prompts = RecordingPrompts();
    m_message = Message;
    m_host = std::make_unique<QWidget>();
    m_host->resize(800, 600);
    m_browser = new BrowserComponent(m_profile, m_host.get());
    m_browser->widget()->setGeometry(0, 0, 800, 600);
    m_pane = new MainBrowserPane(m_browser, {}, m_host.get());
    m_autoInsert = new AutoInsert(
        m_browser, m_pane, m_temp->folder(), &m_prompts,
        [this] {
            return OutgoingMessageText{m_message, m_message};
        },
        m_host.get());
    m_host->show();
}

void TestAutoInsert::cleanup()
{
    m_host.reset();
    m_temp.reset();
}

void TestAutoInsert::cleanupTestCase()
{
    delete m_profile;
}

bool TestAutoInsert::load(const QByteArray &page)
{
    m_server.setResponse("/posting",
                         LocalHttpServer::html(FieldValues + "<p>Post a reply</p>" + page));
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(QStringLiteral("/posting")).toString());
    return complete.wait(Timeout);
}

QVariant TestAutoInsert::evaluate(const QString &script) const
{
    return EvaluateInPage(view()->page(), script, Timeout);
}

// Clicks Auto-Insert and waits until it has ended; true when the message was written.
bool TestAutoInsert::insert()
{
    QSignalSpy finished(m_autoInsert, &AutoInsert::finished);
    m_autoInsert->run();
    if (!finished.wait(Timeout))
        return false;
    return finished.first().first().toBool();
}

void TestAutoInsert::insertsIntoMessageField_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("armed");

    QTest::newRow("phpBB 2: search form, buttons, select list, written input before it")
        << PhpBb2 << "message" << true;
    QTest::newRow("vBulletin 3: hidden inputs, fieldset and editor controls before it")
        << VBulletin3 << "message" << true;
    QTest::newRow("old UBB in upper-case tags") << UpperCaseUbb << "message" << true;
    QTest::newRow("phpBB 3: fieldsets, buttons and select list") << PhpBb3 << "message" << true;
    QTest::newRow("collapsed quick reply before the full reply form")
        << QuickReplyCollapsed << "message" << true;
    QTest::newRow("message and signature text areas: the first")
        << MessageAndSignature << "message" << true;
    QTest::newRow("hidden text area without an editor: paste instead")
        << HiddenTextAreaOnly << "" << false;
    QTest::newRow("no form") << NoForm << "" << false;
    QTest::newRow("forms without a text area") << FormsWithoutTextArea << "" << false;
    QTest::newRow("field found, but the page counts another control there")
        << MarkupAndPageDisagree << "" << true;
}

void TestAutoInsert::insertsIntoMessageField()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, written);
    QFETCH(bool, armed);
    QVERIFY(load(page));
    const QVariantMap before = evaluate(QStringLiteral("fieldValues()")).toMap();

    QCOMPARE(insert(), !written.isEmpty());

    QVariantMap expected = before;
    QStringList events;
    if (!written.isEmpty()) {
        expected[written] = asTextAreaKeepsIt(Message);
        events =
            QStringList{QStringLiteral("input:") + written, QStringLiteral("change:") + written};
        QVERIFY(m_prompts.calls().isEmpty());
    } else {
        QCOMPARE(m_prompts.calls().size(), 1);
        QCOMPARE(m_prompts.calls().first().text, ErrorText);
        QCOMPARE(m_prompts.calls().first().title, ErrorTitle);
        QCOMPARE(m_prompts.calls().first().buttons, Prompts::Buttons::Ok);
    }
    QCOMPARE(evaluate(QStringLiteral("fieldValues()")).toMap(), expected);
    QCOMPARE(evaluate(QStringLiteral("window.fieldEvents")).toStringList(), events);
    QCOMPARE(m_pane->LastInsertedText(), armed ? Message : QString());
    QCOMPARE(m_pane->AutoWatchCountdown(), armed ? 4 : 0);

    const QString body = evaluate(QStringLiteral("document.body.outerHTML")).toString();
    QCOMPARE(QString::fromUtf8(m_temp->readBytes(QStringLiteral("htmltemp.txt"))),
             PreparePostingMarkup(body) + CrLf);
    // The page may show private messages.
    QCOMPARE(QFile::permissions(m_temp->filePath(QStringLiteral("htmltemp.txt"))) &
                 ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

void TestAutoInsert::messageArrivesUnchanged_data()
{
    QTest::addColumn<QString>("message");

    QTest::newRow("quotes and backslashes")
        << QStringLiteral("He said \"don't\" and 'no' in C:\\new\\table \\u0041\r\n\r\n");
    QTest::newRow("script end tag and a handler")
        << QStringLiteral("</script><script>window.ran = true</script></textarea>"
                          "<img src=x onerror=\"window.ran = true\">\r\n\r\n");
    QTest::newRow("template literal") << QStringLiteral("${window.ran = true} `${x}`\r\n\r\n");
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c\r\n\r\n");
    QTest::newRow("control characters") << QStringLiteral("bell \a tab \t escape \x1b\r\n\r\n");
    QTest::newRow("emoji") << QString::fromUtf8("smile \xF0\x9F\x98\x80\r\n\r\n");
}

void TestAutoInsert::messageArrivesUnchanged()
{
    QFETCH(QString, message);
    m_message = message;
    QVERIFY(load(PhpBb3));

    QVERIFY(insert());

    QCOMPARE(evaluate(QStringLiteral("document.getElementById('message').value")),
             QVariant(asTextAreaKeepsIt(message)));
    QCOMPARE(evaluate(QStringLiteral("window.ran === undefined")), QVariant(true));
    QCOMPARE(m_pane->LastInsertedText(), message);
}

void TestAutoInsert::secondInsertReplacesValue()
{
    QVERIFY(load(PhpBb2));
    QVERIFY(insert());
    Q_EMIT m_browser->DownloadComplete();
    QCOMPARE(m_pane->AutoWatchCountdown(), 3);
    m_message = QStringLiteral("Second version\r\n\r\n");

    QVERIFY(insert());

    QCOMPARE(evaluate(QStringLiteral("document.getElementById('message').value")),
             QVariant(QStringLiteral("Second version\n\n")));
    QCOMPARE(m_pane->LastInsertedText(), m_message);
    QCOMPARE(m_pane->AutoWatchCountdown(), 4);
}

void TestAutoInsert::clickWhileRunningIsIgnored()
{
    QVERIFY(load(PhpBb2));
    QSignalSpy finished(m_autoInsert, &AutoInsert::finished);

    m_autoInsert->run();
    QVERIFY(m_autoInsert->isRunning());
    m_autoInsert->run();

    QVERIFY(finished.wait(Timeout));
    QVERIFY(!m_autoInsert->isRunning());
    // Any second insert would have been answered by now.
    evaluate(QStringLiteral("true"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(evaluate(QStringLiteral("window.fieldEvents")).toStringList(),
             QStringList({QStringLiteral("input:message"), QStringLiteral("change:message")}));
}

void TestAutoInsert::unwritableScratchFileShowsError()
{
    QVERIFY(QDir(m_temp->folder().path()).mkdir(QStringLiteral("htmltemp.txt")));
    QVERIFY(load(PhpBb2));
    const QVariantMap before = evaluate(QStringLiteral("fieldValues()")).toMap();

    QVERIFY(!insert());

    QCOMPARE(m_prompts.calls().size(), 1);
    QCOMPARE(m_prompts.calls().first().text, ErrorText);
    QCOMPARE(evaluate(QStringLiteral("fieldValues()")).toMap(), before);
    QCOMPARE(m_pane->AutoWatchCountdown(), 0);
}

KELVADIN_WEBENGINE_TEST_MAIN(TestAutoInsert)
#include "tst_autoinsert.moc"
