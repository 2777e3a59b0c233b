#include "browsercomponent.h"

#include "popupwindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace {

const QString BodyOuterHtmlScript = QStringLiteral(R"(
function () {
    return document.body ? document.body.outerHTML : '';
})");

const QString BodyInnerHtmlScript = QStringLiteral(R"(
function () {
    return document.body ? document.body.innerHTML : '';
})");

// A negative index would find a form or control by its name, so it is refused first.
const QString SetFormFieldScript = QStringLiteral(R"(
function (formIndex, fieldIndex, text) {
    if (formIndex < 0 || fieldIndex < 0)
        return false;
    const form = document.forms[formIndex];
    const field = form ? form.elements[fieldIndex] : null;
    if (!field || !('value' in field))
        return false;
    try {
        field.value = text;
    } catch (e) {
        return false;
    }
    return true;
})");

// Works like typing the text: it replaces the selection, leaves the caret after the text
// and tells the page's own scripts through an input event.
const QString PasteScript = QStringLiteral(R"(
function (text) {
    let doc = document;
    let element = doc.activeElement;
    while (element && element.contentDocument && element.contentDocument.activeElement) {
        doc = element.contentDocument;
        element = doc.activeElement;
    }
    if (!element)
        return false;
    const notify = () => element.dispatchEvent(new Event('input', {bubbles: true}));
    const textTypes = ['text', 'search', 'url', 'tel', 'password', 'email', 'number'];
    if (element.tagName === 'TEXTAREA' || element.tagName === 'INPUT') {
        if (element.tagName === 'INPUT' && !textTypes.includes(element.type))
            return false;
        if (element.readOnly || element.disabled)
            return false;
        if (element.selectionStart === null)
            element.value += text;
        else
            element.setRangeText(text, element.selectionStart, element.selectionEnd, 'end');
        notify();
        return true;
    }
    if (!element.isContentEditable)
        return false;
    const selection = doc.getSelection();
    let range;
    if (selection.rangeCount > 0
        && element.contains(selection.getRangeAt(0).commonAncestorContainer)) {
        range = selection.getRangeAt(0);
    } else {
        range = doc.createRange();
        range.selectNodeContents(element);
        range.collapse(false);
    }
    const fragment = doc.createDocumentFragment();
    text.split(/\r\n|\r|\n/).forEach((line, index) => {
        if (index > 0)
            fragment.appendChild(doc.createElement('br'));
        fragment.appendChild(doc.createTextNode(line));
    });
    const last = fragment.lastChild;
    range.deleteContents();
    range.insertNode(fragment);
    range.setStartAfter(last);
    range.collapse(true);
    selection.removeAllRanges();
    selection.addRange(range);
    notify();
    return true;
})");

} // namespace

// Connects every page signal to the component's events in one place and decides on
// pop-ups.
class BrowserComponent::Page final : public QWebEnginePage
{
public:
    Page(QWebEngineProfile *profile, BrowserComponent *component, QObject *parent)
        : QWebEnginePage(profile, parent), m_component(component)
    {
        connect(this, &QWebEnginePage::loadStarted, component, &BrowserComponent::DownloadBegin);
        connect(this, &QWebEnginePage::loadFinished, component,
                &BrowserComponent::DownloadComplete);
        connect(this, &QWebEnginePage::linkHovered, component, &BrowserComponent::StatusTextChange);
        connect(this, &QWebEnginePage::titleChanged, component, &BrowserComponent::TitleChange);
        connect(this, &QWebEnginePage::loadProgress, component,
                [component](int progress) { Q_EMIT component->ProgressChange(progress, 100); });
    }

protected:
    QWebEnginePage *createWindow(WebWindowType) override
    {
        bool cancel = false;
        Q_EMIT m_component->NewWindow2(&cancel);
        if (cancel)
            return nullptr;
        // Owned by the window that shows this page, so it never outlives the profile.
        auto *popup = new PopupWindow(profile(), m_component->widget()->window());
        popup->show();
        return popup->page();
    }

private:
    BrowserComponent *m_component;
};

BrowserComponent::BrowserComponent(QWebEngineProfile *profile, QWidget *parent)
    : QObject(parent), m_view(new QWebEngineView(parent))
{
    m_view->setPage(new Page(profile, this, m_view));
}

BrowserComponent::~BrowserComponent()
{
    delete m_view;
}

QWidget *BrowserComponent::widget() const
{
    return m_view;
}

void BrowserComponent::Navigate(const QString &text)
{
    if (m_view)
        m_view->setUrl(QUrl::fromUserInput(text));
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

void BrowserComponent::readBodyOuterHtml(std::function<void(const QString &)> done)
{
    runScript(BodyOuterHtmlScript, {},
              [done = std::move(done)](const QVariant &result) { done(result.toString()); });
}

void BrowserComponent::readBodyInnerHtml(std::function<void(const QString &)> done)
{
    runScript(BodyInnerHtmlScript, {},
              [done = std::move(done)](const QVariant &result) { done(result.toString()); });
}

void BrowserComponent::setFormFieldValue(int formIndex, int fieldIndex, const QString &text,
                                         std::function<void(bool)> done)
{
    runScript(SetFormFieldScript, {formIndex, fieldIndex, text},
              [done = std::move(done)](const QVariant &result) { done(result.toBool()); });
}

void BrowserComponent::pasteIntoFocusedField(const QString &text, std::function<void(bool)> done)
{
    runScript(PasteScript, {text},
              [done = std::move(done)](const QVariant &result) { done(result.toBool()); });
}

// The arguments reach the page as a JSON literal, so no text can break out of the script;
// the script runs in its own world, where the page's scripts cannot redefine what it uses.
void BrowserComponent::runScript(const QString &function, const QJsonArray &arguments,
                                 std::function<void(const QVariant &)> done)
{
    if (!m_view) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(QVariant()); }, Qt::QueuedConnection);
        return;
    }
    const QString json = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
    m_view->page()->runJavaScript(QLatin1Char('(') + function + QLatin1String(")(...") + json +
                                      QLatin1Char(')'),
                                  QWebEngineScript::ApplicationWorld, std::move(done));
}
