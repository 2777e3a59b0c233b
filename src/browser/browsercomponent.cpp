#include "browsercomponent.h"

#include "pagepermissions.h"
#include "popupwindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

// The scripts run in their own world, where the page's scripts cannot redefine what they use.
// Document members are reached through Document.prototype, because a form or image named like
// one ("body", "forms") would hide it on the document itself.
namespace {

// The document is named on its first read; a new document has no name until it is read.
const QString ReadBodyScript = QStringLiteral(R"(
function (newDocumentName, withInner) {
    let read = globalThis.kelvadinDocument;
    if (!read || read.document !== document)
        read = globalThis.kelvadinDocument = {document: document, name: newDocumentName};
    const body = Object.getOwnPropertyDescriptor(Document.prototype, 'body').get.call(document);
    if (!body)
        return [read.name, location.href, false, '', ''];
    return [read.name, location.href, true, body.outerHTML, withInner ? body.innerHTML : ''];
})");

// Counts forms and fields as the markup scan does: the forms inside the body, and a form's
// own input and text-area elements (not those of a form nested in it), in document order.
const QString SetMessageFieldScript = QStringLiteral(R"(
function (documentName, candidates, text) {
    const read = globalThis.kelvadinDocument;
    if (!read || read.document !== document || read.name !== documentName)
        return 'failed';
    const body = Object.getOwnPropertyDescriptor(Document.prototype, 'body').get.call(document);
    if (!body)
        return 'failed';
    const all = (root, selector) =>
        Array.from(Element.prototype.querySelectorAll.call(root, selector));
    const forms = all(body, 'form');
    const usable = field => {
        if (field.readOnly || field.matches(':disabled'))
            return false;
        const style = getComputedStyle(field);
        if (style.visibility !== 'visible' || Number(style.opacity) === 0)
            return false;
        const box = field.getBoundingClientRect();
        return box.width >= 4 && box.height >= 4 && box.right + scrollX > 0
            && box.bottom + scrollY > 0;
    };
    for (const [formIndex, fieldIndex] of candidates) {
        const form = forms[formIndex];
        if (!form)
            return 'failed';
        const fields = all(form, 'input, textarea').filter(field => field.closest('form') === form);
        const field = fields[fieldIndex];
        if (!field || field.tagName !== 'TEXTAREA')
            return 'failed';
        if (!usable(field))
            continue;
        field.value = text;
        field.dispatchEvent(new InputEvent('input',
            {bubbles: true, inputType: 'insertReplacementText'}));
        field.dispatchEvent(new Event('change', {bubbles: true}));
        return 'written';
    }
    return 'hidden';
})");

// Works like typing the text: it replaces the selection, leaves the caret after the text and
// tells the page's own scripts through an input event. The focus is followed into open shadow
// roots and into frames of the same site; a frame of another site gives no document.
const QString PasteScript = QStringLiteral(R"(
function (text) {
    const activeElement =
        Object.getOwnPropertyDescriptor(Document.prototype, 'activeElement').get;
    let doc = document;
    let root = document;
    let element = activeElement.call(doc);
    for (;;) {
        if (element && element.shadowRoot && element.shadowRoot.activeElement) {
            root = element.shadowRoot;
            element = root.activeElement;
        } else if (element && (element.tagName === 'IFRAME' || element.tagName === 'FRAME')
                   && element.contentDocument) {
            doc = root = element.contentDocument;
            element = activeElement.call(doc);
        } else {
            break;
        }
    }
    if (!element)
        return false;
    const notify = () => element.dispatchEvent(new InputEvent('input',
        {bubbles: true, composed: true, inputType: 'insertFromPaste'}));
    const textTypes = ['text', 'search', 'url', 'tel', 'password', 'email', 'number'];
    if (element.tagName === 'TEXTAREA' || element.tagName === 'INPUT') {
        if (element.tagName === 'INPUT' && !textTypes.includes(element.type))
            return false;
        if (element.readOnly || element.disabled)
            return false;
        // Counted as the field will hold it: a text area keeps line feeds, a line drops them.
        let insert = element.tagName === 'TEXTAREA' ? text.replace(/\r\n?/g, '\n')
                                                    : text.replace(/[\r\n]/g, '');
        const caretKnown = element.selectionStart !== null;
        const start = caretKnown ? element.selectionStart : element.value.length;
        const end = caretKnown ? element.selectionEnd : element.value.length;
        if (element.maxLength >= 0) {
            const room = Math.max(0, element.maxLength - (element.value.length - (end - start)));
            if (insert.length > room) {
                insert = insert.slice(0, room);
                if (/[\uD800-\uDBFF]$/.test(insert))
                    insert = insert.slice(0, -1);
            }
        }
        if (caretKnown)
            element.setRangeText(insert, start, end, 'end');
        else
            element.value += insert;
        notify();
        return true;
    }
    if (!element.isContentEditable)
        return false;
    const selection = root === doc ? Document.prototype.getSelection.call(doc)
                                   : root.getSelection();
    let range = null;
    if (selection.rangeCount > 0) {
        const current = selection.getRangeAt(0);
        if (element.contains(current.commonAncestorContainer))
            range = current.cloneRange();
    }
    if (!range) {
        range = Document.prototype.createRange.call(doc);
        range.selectNodeContents(element);
        range.collapse(false);
    }
    // Inserting through the selection's own range updates the selection with every node,
    // which makes a long text take time growing with the square of its lines.
    selection.removeAllRanges();
    const fragment = Document.prototype.createDocumentFragment.call(doc);
    text.split(/\r\n|\r|\n/).forEach((line, index) => {
        if (index > 0)
            fragment.appendChild(Document.prototype.createElement.call(doc, 'br'));
        fragment.appendChild(Document.prototype.createTextNode.call(doc, line));
    });
    const last = fragment.lastChild;
    range.deleteContents();
    range.insertNode(fragment);
    range.setStartAfter(last);
    range.collapse(true);
    selection.addRange(range);
    notify();
    return true;
})");

// A browser's address bar drops tabs and line breaks typed or pasted into an address.
QUrl addressOf(const QString &text)
{
    QString address = text;
    address.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return QUrl::fromUserInput(address);
}

} // namespace

// Connects every page signal to the component's events in one place.
class BrowserComponent::Page final : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, BrowserComponent *component, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
        connect(this, &QWebEnginePage::loadStarted, component, [component] {
            component->m_pageProcessGone = false;
            Q_EMIT component->DownloadBegin();
        });
        connect(this, &QWebEnginePage::loadFinished, component,
                &BrowserComponent::DownloadComplete);
        connect(this, &QWebEnginePage::linkHovered, component, &BrowserComponent::StatusTextChange);
        connect(this, &QWebEnginePage::titleChanged, component, &BrowserComponent::TitleChange);
        connect(this, &QWebEnginePage::loadProgress, component,
                [component](int progress) { Q_EMIT component->ProgressChange(progress, 100); });
        connect(this, &QWebEnginePage::newWindowRequested, component,
                &BrowserComponent::handleNewWindowRequested);
        connect(this, &QWebEnginePage::renderProcessTerminated, component,
                [component](RenderProcessTerminationStatus status) {
                    component->m_pageProcessGone = true;
                    component->failPendingCalls();
                    if (status != NormalTerminationStatus)
                        Q_EMIT component->PageCrashed();
                });
        DenyPermissionRequests(this);
    }
};

BrowserComponent::BrowserComponent(QWebEngineProfile *profile, QWidget *parent)
    : QObject(parent), m_view(new QWebEngineView(parent))
{
    m_view->setPage(new Page(profile, this, m_view));
}

BrowserComponent::~BrowserComponent()
{
    // The engine answers pending calls while the view goes; nothing may run then.
    m_pendingCalls.clear();
    delete m_view;
}

QWidget *BrowserComponent::widget() const
{
    return m_view;
}

void BrowserComponent::Navigate(const QString &text)
{
    const QUrl address = addressOf(text);
    if (!m_view || address.scheme() == QLatin1String("javascript"))
        return;
    m_view->setUrl(address);
}

bool BrowserComponent::GoBack()
{
    if (!m_view || !m_view->history()->canGoBack())
        return false;
    m_view->back();
    return true;
}

bool BrowserComponent::GoForward()
{
    if (!m_view || !m_view->history()->canGoForward())
        return false;
    m_view->forward();
    return true;
}

void BrowserComponent::Stop()
{
    if (m_view)
        m_view->stop();
}

void BrowserComponent::Refresh()
{
    if (m_view)
        m_view->reload();
}

// The address as the server received it: a decoded form would break a request line built
// from it and would not match the address the next time the page is shown.
QString BrowserComponent::LocationURL() const
{
    return m_view ? m_view->url().toString(QUrl::FullyEncoded) : QString();
}

QString BrowserComponent::LocationName() const
{
    return m_view ? m_view->title() : QString();
}

void BrowserComponent::readBodyMarkup(QObject *context, BodyParts parts,
                                      std::function<void(const BodyMarkup &)> done)
{
    const QString newDocumentName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    runScript(context, ReadBodyScript, {newDocumentName, parts == BodyParts::OuterAndInner},
              [done = std::move(done)](const QVariant &result) {
                  const QVariantList values = result.toList();
                  BodyMarkup markup;
                  if (values.size() == 5) {
                      markup.read = true;
                      markup.document = values[0].toString();
                      markup.address = QUrl(values[1].toString()).toString(QUrl::FullyEncoded);
                      markup.hasBody = values[2].toBool();
                      markup.outerHtml = values[3].toString();
                      markup.innerHtml = values[4].toString();
                  }
                  done(markup);
              });
}

void BrowserComponent::setMessageFieldValue(QObject *context, const QString &document,
                                            const QList<FormFieldPosition> &candidates,
                                            const QString &text,
                                            std::function<void(FieldWrite)> done)
{
    QJsonArray positions;
    for (const FormFieldPosition &candidate : candidates)
        positions.append(QJsonArray{candidate.form, candidate.field});
    runScript(context, SetMessageFieldScript, {document, positions, text},
              [done = std::move(done)](const QVariant &result) {
                  const QString outcome = result.toString();
                  if (outcome == QLatin1String("written"))
                      done(FieldWrite::Written);
                  else if (outcome == QLatin1String("hidden"))
                      done(FieldWrite::NoVisibleTextArea);
                  else
                      done(FieldWrite::Failed);
              });
}

void BrowserComponent::pasteIntoFocusedField(QObject *context, const QString &text,
                                             std::function<void(bool)> done)
{
    runScript(context, PasteScript, {text},
              [done = std::move(done)](const QVariant &result) { done(result.toBool()); });
}

// The arguments reach the page as a JSON literal, so no text can break out of the script.
void BrowserComponent::runScript(QObject *context, const QString &function,
                                 const QJsonArray &arguments,
                                 std::function<void(const QVariant &)> done)
{
    const quint64 call = ++m_lastCall;
    m_pendingCalls.insert(call, {context, std::move(done)});
    if (!m_view || m_pageProcessGone) {
        answer(call, QVariant());
        return;
    }
    const QString json = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    m_view->page()->runJavaScript(
        QLatin1Char('(') + function + QLatin1String(")(...") + json + QLatin1Char(')'),
        QWebEngineScript::ApplicationWorld,
        [component = QPointer<BrowserComponent>(this), call](const QVariant &result) {
            if (component)
                component->answer(call, result);
        });
}

// Delivered through the event loop, so a caller never sees its callback run inside its own
// call or inside the engine's.
void BrowserComponent::answer(quint64 call, const QVariant &result)
{
    const PendingCall pending = m_pendingCalls.take(call);
    if (!pending.done || !pending.context)
        return;
    QMetaObject::invokeMethod(
        this,
        [context = pending.context, done = pending.done, result] {
            if (context)
                done(result);
        },
        Qt::QueuedConnection);
}

// A page process that has ended never answers the calls it was given.
void BrowserComponent::failPendingCalls()
{
    QList<quint64> calls = m_pendingCalls.keys();
    std::sort(calls.begin(), calls.end());
    for (const quint64 call : calls)
        answer(call, QVariant());
}

void BrowserComponent::handleNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    bool cancel = false;
    Q_EMIT NewWindow2(&cancel);
    if (!m_view)
        return;
    if (cancel) {
        // A link the user clicked is followed here; only windows a page opens by itself are
        // suppressed.
        if (request.isUserInitiated())
            m_view->setUrl(request.requestedUrl());
        return;
    }
    // Owned by the window that shows this page, so it never outlives the profile.
    auto *popup = new PopupWindow(m_view->page()->profile(), m_view->window());
    if (!request.requestedGeometry().isEmpty())
        popup->setGeometry(request.requestedGeometry());
    popup->show();
    request.openIn(popup->page());
}
