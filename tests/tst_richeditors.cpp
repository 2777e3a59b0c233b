// Auto-Insert and the paste buttons on posting pages whose message field is a text area that a
// rich editor hides and keeps in step: each editor runs its own published code, served with
// the page by the local server; the test then submits the form from the page and reads what
// the server received.

#include "browser/autoinsert.h"
#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/mainbrowserpane.h"
#include "browser/pagetext.h"
#include "formatting/linkify.h"
#include "pageprobe.h"
#include "support/localhttpserver.h"
#include "support/recordingprompts.h"
#include "support/tempappfolder.h"
#include "support/webenginetestmain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrlQuery>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>
#include <optional>

using TextKind = BrowserComponent::TextKind;

namespace {

constexpr int Timeout = 30000;

// Installed by scripts/setup.sh from tests/editors/package-lock.json.
const QString EditorsFolder = QStringLiteral(KELVADIN_TEST_EDITORS "/node_modules");

// The editors' files the pages load, below the server's /nm/.
const QStringList EditorFiles = {
    QStringLiteral("ckeditor4"),
    QStringLiteral("@ckeditor/ckeditor5-build-classic/build"),
    QStringLiteral("tinymce"),
    QStringLiteral("quill/dist"),
    QStringLiteral("sceditor/minified"),
    QStringLiteral("trix/dist"),
    QStringLiteral("summernote/dist"),
    QStringLiteral("jquery/dist"),
    QStringLiteral("orderedmap/dist"),
    QStringLiteral("prosemirror-model/dist"),
    QStringLiteral("prosemirror-schema-basic/dist"),
    QStringLiteral("prosemirror-state/dist"),
    QStringLiteral("prosemirror-transform/dist"),
    QStringLiteral("prosemirror-view/dist"),
};

// A posting page: the subject, the message field and the Post button in one form. The set-up
// script starts the editor, adds the glue a forum adds where the editor does not keep the
// text area in step itself, and sets window.editorReady once the editor can be used. Pages
// used with the paste buttons also define window.focusAtEnd(), which puts a line of text in
// the editor and the caret after it.
struct EditorPage
{
    QByteArray head;
    QByteArray field;
    QByteArray setUp;
    // For an editor that keeps its text area in step a little after each change: true once
    // the text area holds the message.
    QByteArray inStep = "true";

    QByteArray markup() const
    {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Post a reply</title>" +
               head +
               "</head><body><form method=\"post\" action=\"/submit\" id=\"postform\">"
               "<input name=\"subject\" id=\"subject\" value=\"Re: Hello\">" +
               field + "<input type=\"submit\" id=\"post\" value=\"Post reply\"></form><script" +
               (setUp.startsWith("import") ? " type=\"module\">" : ">") + setUp +
               "</script></body></html>";
    }
};

EditorPage sceditor(bool sourceMode)
{
    return {R"(<link rel="stylesheet" href="/nm/sceditor/minified/themes/default.min.css">
<script src="/nm/sceditor/minified/sceditor.min.js"></script>
<script src="/nm/sceditor/minified/formats/bbcode.js"></script>)",
            R"(<textarea name="message" id="message" style="width:600px;height:300px"></textarea>)",
            R"(const area = document.getElementById('message');
sceditor.create(area, {format: 'bbcode', emoticonsEnabled: false,
                       style: '/nm/sceditor/minified/themes/content/default.min.css'});
sceditor.instance(area).sourceMode()" +
                (sourceMode ? QByteArray("true") : QByteArray("false")) + R"();
window.editorReady = true;)"};
}

const EditorPage CkEditor4 = {R"(<script src="/nm/ckeditor4/ckeditor.js"></script>)",
                              R"(<textarea name="message" id="message"></textarea>)",
                              // The version check would ask the editor's web site.
                              R"(CKEDITOR.replace('message', {versionCheck: false});
const editor = CKEDITOR.instances.message;
editor.on('instanceReady', () => window.editorReady = true);)"};

const QByteArray CkEditor5Script = R"(
ClassicEditor.create(document.getElementById('message')).then(editor => {
    window.focusAtEnd = () => {
        editor.setData('<p>Existing text</p>');
        editor.editing.view.focus();
        editor.model.change(writer =>
            writer.setSelection(editor.model.document.getRoot().getChild(0), 'end'));
    };
    window.editorReady = true;
});)";
const EditorPage CkEditor5 = {
    R"(<script src="/nm/@ckeditor/ckeditor5-build-classic/build/ckeditor.js"></script>)",
    R"(<textarea name="message" id="message"></textarea>)", CkEditor5Script};

// Editors that take no paste, and no text the page itself inserts, unless the user made it.
const QByteArray IgnoringUntrustedInput = R"(
for (const type of ['paste', 'beforeinput'])
    document.addEventListener(type, event => {
        if (!event.isTrusted)
            event.stopImmediatePropagation();
    }, true);)";

const EditorPage TinyMce = {
    R"(<script src="/nm/tinymce/tinymce.min.js"></script>)",
    R"(<textarea name="message" id="message"></textarea>)",
    R"(tinymce.init({selector: '#message', promotion: false, branding: false,
              setup: editor => editor.on('init', () => window.editorReady = true)});
window.focusAtEnd = () => {
    const editor = tinymce.activeEditor;
    editor.setContent('<p>Existing text</p>');
    editor.focus();
    editor.selection.select(editor.getBody().firstChild, true);
    editor.selection.collapse(false);
};)"};

const EditorPage Quill = {
    R"(<link rel="stylesheet" href="/nm/quill/dist/quill.snow.css">
<script src="/nm/quill/dist/quill.js"></script>)",
    R"(<textarea name="message" id="message" hidden></textarea><div id="editor"></div>)",
    R"(const quill = new Quill('#editor', {theme: 'snow'});
document.getElementById('postform').addEventListener('submit', () =>
    document.getElementById('message').value = quill.root.innerHTML);
window.editorReady = true;)"};

const QByteArray ProseMirrorHead = R"(<script type="importmap">{"imports": {
"orderedmap": "/nm/orderedmap/dist/index.js",
"prosemirror-model": "/nm/prosemirror-model/dist/index.js",
"prosemirror-schema-basic": "/nm/prosemirror-schema-basic/dist/index.js",
"prosemirror-state": "/nm/prosemirror-state/dist/index.js",
"prosemirror-transform": "/nm/prosemirror-transform/dist/index.js",
"prosemirror-view": "/nm/prosemirror-view/dist/index.js"}}</script>)";
const QByteArray ProseMirrorScript = R"(import {DOMSerializer} from 'prosemirror-model';
import {schema} from 'prosemirror-schema-basic';
import {EditorState} from 'prosemirror-state';
import {EditorView} from 'prosemirror-view';
const view = new EditorView(document.getElementById('editor'),
                            {state: EditorState.create({schema})});
document.getElementById('postform').addEventListener('submit', () => {
    const holder = document.createElement('div');
    holder.append(DOMSerializer.fromSchema(schema).serializeFragment(view.state.doc.content));
    document.getElementById('message').value = holder.innerHTML;
});
window.editorReady = true;)";
const QByteArray ProseMirrorField = R"(<textarea name="message" id="message" hidden></textarea>
<div id="editor" style="min-height:100px"></div>)";
const EditorPage ProseMirror = {ProseMirrorHead, ProseMirrorField, ProseMirrorScript};

const EditorPage Trix = {
    R"(<link rel="stylesheet" href="/nm/trix/dist/trix.css">
<script src="/nm/trix/dist/trix.umd.min.js"></script>)",
    R"(<textarea name="message" id="message" hidden></textarea>
<trix-editor input="message"></trix-editor>)",
    R"(if (document.querySelector('trix-editor').editor)
    window.editorReady = true;
else
    document.addEventListener('trix-initialize', () => window.editorReady = true);)"};

const EditorPage Summernote = {
    R"(<link rel="stylesheet" href="/nm/summernote/dist/summernote-lite.min.css">
<script src="/nm/jquery/dist/jquery.min.js"></script>
<script src="/nm/summernote/dist/summernote-lite.min.js"></script>)",
    R"(<textarea name="message" id="message"></textarea>)",
    R"($('#message').summernote({height: 200, callbacks: {onInit: () => window.editorReady = true}});)",
    "document.getElementById('message').value.includes('Hello all')"};

// An editor of the page's own: an editable element whose content the page copies into the
// text area when the form is sent.
const QByteArray CopyOnSubmit = R"(
document.getElementById('postform').addEventListener('submit', () => {
    for (const [field, editor] of [['message', 'editor'], ['signature', 'signatureEditor']]) {
        if (document.getElementById(field))
            document.getElementById(field).value = document.getElementById(editor).innerHTML;
    }
});
window.editorReady = true;)";
const EditorPage EditableElement = {
    "",
    R"(<textarea name="message" id="message" style="display:none"></textarea>
<div id="editor" contenteditable="true" style="min-height:100px"></div>)",
    CopyOnSubmit};

// The message's editor and the signature's, each beside its text area, and a third editable
// element before both.
const EditorPage MessageAndSignatureEditors = {
    "",
    R"(<div contenteditable="true" id="notes" style="min-height:40px"></div>
<div><textarea name="message" id="message" hidden></textarea>
<div id="editor" contenteditable="true" style="min-height:100px"></div></div>
<div><textarea name="signature" id="signature" hidden></textarea>
<div id="signatureEditor" contenteditable="true" style="min-height:40px"></div></div>)",
    CopyOnSubmit};

const EditorPage DesignModeFrame = {
    "",
    R"(<textarea name="message" id="message" hidden></textarea>
<iframe id="frame" style="width:600px;height:200px"></iframe>)",
    R"(const frame = document.getElementById('frame').contentDocument;
frame.designMode = 'on';
document.getElementById('postform').addEventListener('submit', () =>
    document.getElementById('message').value = frame.body.innerHTML);
window.focusAtEnd = () => {
    frame.body.innerHTML = 'Existing text';
    document.getElementById('frame').contentWindow.focus();
    frame.getSelection().collapse(frame.body, 1);
};
window.editorReady = true;)"};

// What a forum shows of a posted message: its lines of text and its link targets, read from
// the markup an editor wrote or from BBCode, in which html and ubb messages go out. Link
// targets are compared as addresses: without white space around them, without an empty
// query, and with an e-mail link in either BBCode form.
struct Reading
{
    QStringList lines;
    QStringList links;
};

Reading readMessage(const QString &value, bool markup)
{
    Reading reading;
    QString text = value;
    if (markup) {
        QTextDocument document;
        document.setHtml(value);
        text = document.toPlainText();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QString last;
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QString href = fragment.fragment().charFormat().anchorHref();
                if (!href.isEmpty() && href != last)
                    reading.links << href;
                last = href;
            }
        }
    }
    static const QRegularExpression bbCodeLink(
        QStringLiteral(R"(\[(url|email)(?:=([^\]]*))?\](.*?)\[/\1\])"),
        QRegularExpression::CaseInsensitiveOption);
    QString plain;
    qsizetype from = 0;
    for (const QRegularExpressionMatch &link : bbCodeLink.globalMatch(text)) {
        QString target = link.captured(2).isNull() ? link.captured(3) : link.captured(2);
        if (link.captured(1).compare(QLatin1String("email"), Qt::CaseInsensitive) == 0)
            target.prepend(QLatin1String("mailto:"));
        reading.links << target;
        plain += text.mid(from, link.capturedStart() - from) + link.captured(3);
        from = link.capturedEnd();
    }
    plain += text.mid(from);
    for (QString &link : reading.links) {
        link = link.trimmed();
        if (link.endsWith(QLatin1Char('?')))
            link.chop(1);
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    for (const QString &line : plain.split(lineBreak))
        reading.lines << line.simplified();
    // Empty lines count between lines of text only: editors end a message their own way.
    while (!reading.lines.isEmpty() && reading.lines.first().isEmpty())
        reading.lines.removeFirst();
    while (!reading.lines.isEmpty() && reading.lines.last().isEmpty())
        reading.lines.removeLast();
    return reading;
}

// The html dialect's line breaks as the forum shows them.
QString asShownByForum(QString html)
{
    return html.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("<br>"));
}

QString withoutWhiteSpace(const QStringList &lines)
{
    return lines.join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
}

const QString MessageText = QStringLiteral(
    "Hello all,\r\nsee http://a.example/find?q=rich+editors&lang=en, the page in brackets "
    "(http://b.example/x) and write to me@c.example now\r\n\r\n");

QString converted(const QString &text, TextKind kind)
{
    if (kind == TextKind::Html)
        return LinkifyText(text, QStringLiteral("<a href='"), QStringLiteral("'>"),
                           QStringLiteral("</a>"), QStringLiteral("mailto:"));
    return LinkifyText(text, QStringLiteral("[url="), QStringLiteral("]"), QStringLiteral("[/url]"),
                       QStringLiteral("mailto:"));
}

} // namespace

class TestRichEditors : public QObject
{
    Q_OBJECT

public:
    explicit TestRichEditors(const AppFolder &profileFolder) : m_profileFolder(profileFolder) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void autoInsertFillsEditor_data();
    void autoInsertFillsEditor();
    void reportsMessageTheEditorDropped();
    void pasteReachesEditorAtCaret_data();
    void pasteReachesEditorAtCaret();

private:
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    QVariant evaluate(const QString &script) const;
    bool open(const EditorPage &page);
    bool insert(const QString &message, TextKind kind);
    std::optional<QUrlQuery> submit();

    AppFolder m_profileFolder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<TempAppFolder> m_temp;
    std::unique_ptr<QWidget> m_host;
    RecordingPrompts m_prompts;
    BrowserComponent *m_browser = nullptr;
    MainBrowserPane *m_pane = nullptr;
    AutoInsert *m_autoInsert = nullptr;
    OutgoingMessageText m_message;
};

void TestRichEditors::initTestCase()
{
    QVERIFY2(QDir(EditorsFolder).exists(),
             qPrintable(QStringLiteral("The editors these tests run are missing from %1; "
                                       "scripts/test installs them (npm ci of tests/editors).")
                            .arg(EditorsFolder)));
    QMimeDatabase types;
    for (const QString &folder : EditorFiles) {
        QVERIFY2(QDir(EditorsFolder + u'/' + folder).exists(), qPrintable(folder));
        QDirIterator files(EditorsFolder + u'/' + folder, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray path =
                "/nm/" + QDir(EditorsFolder).relativeFilePath(file.fileName()).toUtf8();
            m_server.setResponse(
                path, {200,
                       {{"Content-Type",
                         types.mimeTypeForFile(file.fileName(), QMimeDatabase::MatchExtension)
                             .name()
                             .toUtf8()}},
                       file.readAll()});
        }
    }
    m_server.setResponse("/submit", LocalHttpServer::html("<p>Posted</p>"));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_server.listen());
    m_profile = CreateBrowserProfile(m_profileFolder, this);
}

void TestRichEditors::init()
{
    m_temp = std::make_unique<TempAppFolder>();
    m_prompts = RecordingPrompts();
    m_host = std::make_unique<QWidget>();
    m_host->resize(1000, 800);
    m_browser = new BrowserComponent(m_profile, m_host.get());
    m_browser->widget()->setGeometry(0, 0, 1000, 800);
    m_pane = new MainBrowserPane(m_browser, {}, m_host.get());
    m_autoInsert = new AutoInsert(
        m_browser, m_pane, m_temp->folder(), &m_prompts, [this] { return m_message; },
        m_host.get());
    m_host->show();
}

void TestRichEditors::cleanup()
{
    m_host.reset();
    m_temp.reset();
}

void TestRichEditors::cleanupTestCase()
{
    delete m_profile;
}

QVariant TestRichEditors::evaluate(const QString &script) const
{
    return EvaluateInPage(view()->page(), script, Timeout);
}

// Loads the posting page and waits until its editor is ready.
bool TestRichEditors::open(const EditorPage &page)
{
    m_server.setResponse("/posting", LocalHttpServer::html(page.markup()));
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(QStringLiteral("/posting")).toString());
    return complete.wait(Timeout) &&
           QTest::qWaitFor(
               [this] { return evaluate(QStringLiteral("window.editorReady === true")).toBool(); },
               Timeout);
}

// Clicks Auto-Insert and waits until it has ended; true when the message was written.
bool TestRichEditors::insert(const QString &message, TextKind kind)
{
    m_message = OutgoingMessageText{MessageText, PageText(message, kind)};
    QSignalSpy finished(m_autoInsert, &AutoInsert::finished);
    m_autoInsert->run();
    return finished.wait(Timeout) && finished.first().first().toBool();
}

// Clicks the page's Post button and gives the fields the server received.
std::optional<QUrlQuery> TestRichEditors::submit()
{
    const int posts = m_server.requestCount("/submit");
    evaluate(QStringLiteral("document.getElementById('post').click()"));
    if (!QTest::qWaitFor([&] { return m_server.requestCount("/submit") > posts; }, Timeout))
        return std::nullopt;
    QByteArray body = m_server.requests().last().body;
    return QUrlQuery(QString::fromUtf8(body.replace('+', "%20")));
}

void TestRichEditors::autoInsertFillsEditor_data()
{
    QTest::addColumn<EditorPage>("page");
    QTest::addColumn<TextKind>("kind");
    // False for editors that send BBCode.
    QTest::addColumn<bool>("sendsMarkup");

    QTest::newRow("SCEditor, ubb") << sceditor(false) << TextKind::Plain << false;
    QTest::newRow("SCEditor in source mode, ubb") << sceditor(true) << TextKind::Plain << false;
    QTest::newRow("SCEditor, html") << sceditor(false) << TextKind::Html << false;
    QTest::newRow("CKEditor 4, ubb") << CkEditor4 << TextKind::Plain << true;
    QTest::newRow("CKEditor 4, html") << CkEditor4 << TextKind::Html << true;
    QTest::newRow("CKEditor 5, ubb") << CkEditor5 << TextKind::Plain << true;
    QTest::newRow("CKEditor 5, html") << CkEditor5 << TextKind::Html << true;
    QTest::newRow("TinyMCE, html") << TinyMce << TextKind::Html << true;
    QTest::newRow("Quill, ubb") << Quill << TextKind::Plain << true;
    QTest::newRow("ProseMirror, html") << ProseMirror << TextKind::Html << true;
    QTest::newRow("Trix, html") << Trix << TextKind::Html << true;
    QTest::newRow("Summernote, ubb") << Summernote << TextKind::Plain << true;
    QTest::newRow("ProseMirror taking no untrusted paste, ubb")
        << EditorPage{ProseMirrorHead, ProseMirrorField, ProseMirrorScript + IgnoringUntrustedInput}
        << TextKind::Plain << true;
    QTest::newRow("editable element, ubb") << EditableElement << TextKind::Plain << true;
    QTest::newRow("editable element, html") << EditableElement << TextKind::Html << true;
    QTest::newRow("frame in design mode, html") << DesignModeFrame << TextKind::Html << true;
    QTest::newRow("message and signature editors: the message's")
        << MessageAndSignatureEditors << TextKind::Plain << true;
}

// The message replaces what the editor held, and what the form sends holds its words and
// lines and the same link targets; the other fields are sent as they were.
void TestRichEditors::autoInsertFillsEditor()
{
    QFETCH(EditorPage, page);
    QFETCH(TextKind, kind);
    QFETCH(bool, sendsMarkup);
    QVERIFY(open(page));
    const QString message = converted(MessageText, kind);
    QVERIFY(insert(QStringLiteral("An earlier version\r\n\r\n"), kind));

    QVERIFY(insert(message, kind));

    QVERIFY(m_prompts.calls().isEmpty());
    QCOMPARE(m_pane->LastInsertedText(), message);
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(QString::fromUtf8(page.inStep)).toBool(), Timeout);
    const std::optional<QUrlQuery> posted = submit();
    QVERIFY(posted);
    const Reading sent = readMessage(
        posted->queryItemValue(QStringLiteral("message"), QUrl::FullyDecoded), sendsMarkup);
    const Reading expected = readMessage(kind == TextKind::Html ? asShownByForum(message) : message,
                                         kind == TextKind::Html);
    QCOMPARE(sent.lines, expected.lines);
    QCOMPARE(sent.links, expected.links);
    QCOMPARE(posted->queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Re: Hello"));
    if (posted->hasQueryItem(QStringLiteral("signature")))
        QCOMPARE(readMessage(
                     posted->queryItemValue(QStringLiteral("signature"), QUrl::FullyDecoded), true)
                     .lines,
                 QStringList());
}

// An editor that undoes any change it did not make itself: the message never arrives, and
// the user is told so.
void TestRichEditors::reportsMessageTheEditorDropped()
{
    QVERIFY(open({CkEditor5.head, CkEditor5.field, CkEditor5Script + IgnoringUntrustedInput}));

    QVERIFY(!insert(converted(MessageText, TextKind::Plain), TextKind::Plain));

    QCOMPARE(m_prompts.calls().size(), 1);
    QCOMPARE(m_prompts.calls().first().text,
             QStringLiteral("Could not auto-insert your message.  Try pasting instead."));
}

void TestRichEditors::pasteReachesEditorAtCaret_data()
{
    QTest::addColumn<EditorPage>("page");
    QTest::addColumn<TextKind>("kind");

    QTest::newRow("CKEditor 5, ubb") << CkEditor5 << TextKind::Plain;
    QTest::newRow("TinyMCE, html") << TinyMce << TextKind::Html;
    QTest::newRow("frame in design mode, ubb") << DesignModeFrame << TextKind::Plain;
}

// The message goes after the text the caret follows.
void TestRichEditors::pasteReachesEditorAtCaret()
{
    QFETCH(EditorPage, page);
    QFETCH(TextKind, kind);
    QVERIFY(open(page));
    evaluate(QStringLiteral("window.focusAtEnd(); true"));
    const QString message = converted(MessageText, kind);

    auto pasted = std::make_shared<std::optional<bool>>();
    m_browser->pasteIntoFocusedField(this, message, kind,
                                     [pasted](bool result) { *pasted = result; });
    QTRY_VERIFY_WITH_TIMEOUT(pasted->has_value(), Timeout);
    QVERIFY(pasted->value());

    const std::optional<QUrlQuery> posted = submit();
    QVERIFY(posted);
    const Reading sent =
        readMessage(posted->queryItemValue(QStringLiteral("message"), QUrl::FullyDecoded), true);
    const Reading expected =
        readMessage(QStringLiteral("Existing text") +
                        (kind == TextKind::Html ? asShownByForum(message) : message),
                    kind == TextKind::Html);
    QCOMPARE(withoutWhiteSpace(sent.lines), withoutWhiteSpace(expected.lines));
    QCOMPARE(sent.links, expected.links);
}

KELVADIN_WEBENGINE_TEST_MAIN(TestRichEditors)
#include "tst_richeditors.moc"
