#include "browsercomponent.h"

#include "popupwindow.h"
#include "popupwindows.h"
#include "programpage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

// The scripts run in their own world, where the page's scripts cannot redefine what they use.
// Document members are reached through Document.prototype, because a form or image named like
// one ("body", "forms") would hide it on the document itself.
namespace {

// The document is named on its first read; a new document has no name until it is read.
const QString ReadBodyScript = QStringLiteral(R"(
function (newDocumentName, parts) {
    let read = globalThis.kelvadinDocument;
    if (!read || read.document !== document)
        read = globalThis.kelvadinDocument = {document: document, name: newDocumentName};
    const body = Object.getOwnPropertyDescriptor(Document.prototype, 'body').get.call(document);
    if (!body)
        return [read.name, location.href, false, '', '', ''];
    if (parts === 'text') {
        const innerText = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'innerText').get;
        return [read.name, location.href, true, '', '', innerText.call(body)];
    }
    return [read.name, location.href, true, body.outerHTML,
            parts === 'outerAndInner' ? body.innerHTML : '', ''];
})");

// The steps that write into the page's fields; see the script's own comments.
const QString &PageFieldsScript()
{
    static const QString script = [] {
        QFile file(QStringLiteral(":/browser/pagefields.js"));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }();
    return script;
}

QString kindName(BrowserComponent::TextKind kind)
{
    return kind == BrowserComponent::TextKind::Html ? QStringLiteral("html")
                                                    : QStringLiteral("plain");
}

// How long the text may take to show in an editor's content: 40 checks, 50 ms apart.
constexpr int SurfaceChecks = 40;
constexpr std::chrono::milliseconds SurfaceCheckInterval(50);

// Names one edit of a field, so that a later step never works on another edit's state.
QString newEditName()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A browser's address bar drops tabs and line breaks typed or pasted into an address.
QUrl addressOf(const QString &text)
{
    QString address = text;
    address.remove(QLatin1Char('\t')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return QUrl::fromUserInput(address);
}

} // namespace

// Connects every page signal to the component's events in one place.
class BrowserComponent::Page final : public ProgramPage
{
public:
    Page(QWebEngineProfile *profile, BrowserComponent *component, QWidget *view)
        : ProgramPage(profile, view, view)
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
    }
};

BrowserComponent::BrowserComponent(QWebEngineProfile *profile, QWidget *parent)
    : QObject(parent), m_view(new QWebEngineView(parent))
{
    m_view->setPage(new Page(profile, this, m_view));
    m_popups = new PopupWindows(profile, this);
    connect(m_popups, &PopupWindows::blocked, this, &BrowserComponent::PopupsBlocked);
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

QString BrowserComponent::addressBoxText() const
{
    if (!m_view || m_view->url().scheme() == QLatin1String("qrc"))
        return QString();
    return LocationURL();
}

QString BrowserComponent::LocationName() const
{
    return m_view ? m_view->title() : QString();
}

void BrowserComponent::readBodyMarkup(QObject *context, BodyParts parts,
                                      std::function<void(const BodyMarkup &)> done)
{
    const QString newDocumentName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString partNames[] = {QStringLiteral("outer"), QStringLiteral("outerAndInner"),
                                 QStringLiteral("text")};
    runScript(context, ReadBodyScript, {newDocumentName, partNames[static_cast<int>(parts)]},
              [done = std::move(done)](const QVariant &result) {
                  const QVariantList values = result.toList();
                  BodyMarkup markup;
                  if (values.size() == 6) {
                      markup.read = true;
                      markup.document = values[0].toString();
                      markup.address = QUrl(values[1].toString()).toString(QUrl::FullyEncoded);
                      markup.hasBody = values[2].toBool();
                      markup.outerHtml = values[3].toString();
                      markup.innerHtml = values[4].toString();
                      markup.text = values[5].toString();
                  }
                  done(markup);
              });
}

void BrowserComponent::setMessageFieldValue(QObject *context, const QString &document,
                                            const QList<FormFieldPosition> &candidates,
                                            const QString &text, TextKind kind,
                                            std::function<void(FieldWrite)> done)
{
    QJsonArray positions;
    for (const FormFieldPosition &candidate : candidates)
        positions.append(QJsonArray{candidate.form, candidate.field});
    const QString edit = newEditName();
    runPageFieldsStep(context, QStringLiteral("writeMessageField"),
                      {edit, document, positions, text, kindName(kind)},
                      [this, context = QPointer<QObject>(context), edit,
                       done = std::move(done)](const QVariant &result) {
                          const QString outcome = result.toString();
                          if (outcome == QLatin1String("surface")) {
                              insertSurfaceText(context, edit, [done](bool arrived) {
                                  done(arrived ? FieldWrite::Written : FieldWrite::Failed);
                              });
                          } else if (outcome == QLatin1String("written")) {
                              done(FieldWrite::Written);
                          } else if (outcome == QLatin1String("hidden")) {
                              done(FieldWrite::NoVisibleTextArea);
                          } else {
                              done(FieldWrite::Failed);
                          }
                      });
}

void BrowserComponent::pasteIntoFocusedField(QObject *context, const QString &text, TextKind kind,
                                             std::function<void(bool)> done)
{
    const QString edit = newEditName();
    runPageFieldsStep(context, QStringLiteral("pasteIntoFocusedField"),
                      {edit, text, kindName(kind)},
                      [this, context = QPointer<QObject>(context), edit,
                       done = std::move(done)](const QVariant &result) {
                          const QString outcome = result.toString();
                          if (outcome == QLatin1String("inserted"))
                              checkSurfaceText(context, edit, done, SurfaceChecks);
                          else
                              done(outcome == QLatin1String("pasted"));
                      });
}

// Called after the step that selected the surface has ended, so the editor has taken the
// selection from the selectionchange event before the text comes.
void BrowserComponent::insertSurfaceText(QObject *context, const QString &edit,
                                         std::function<void(bool)> done)
{
    runPageFieldsStep(context, QStringLiteral("insertSurfaceText"), {edit},
                      [this, context = QPointer<QObject>(context), edit,
                       done = std::move(done)](const QVariant &result) {
                          if (result.toBool())
                              checkSurfaceText(context, edit, done, SurfaceChecks);
                          else
                              done(false);
                      });
}

// Called after the insert has ended. Some editors add pasted text only in a later task of
// their own, so the check is repeated for a while before the text counts as lost.
void BrowserComponent::checkSurfaceText(QObject *context, const QString &edit,
                                        std::function<void(bool)> done, int checksLeft)
{
    runPageFieldsStep(context, QStringLiteral("checkSurfaceText"), {edit, checksLeft == 1},
                      [this, context = QPointer<QObject>(context), edit, done = std::move(done),
                       checksLeft](const QVariant &result) {
                          if (result.toString() != QLatin1String("waiting")) {
                              done(result.toString() == QLatin1String("arrived"));
                              return;
                          }
                          QTimer::singleShot(SurfaceCheckInterval, this, [=, this] {
                              checkSurfaceText(context, edit, done, checksLeft - 1);
                          });
                      });
}

void BrowserComponent::runPageFieldsStep(QObject *context, const QString &step,
                                         const QJsonArray &arguments,
                                         std::function<void(const QVariant &)> done)
{
    QJsonArray stepAndArguments{step};
    for (const QJsonValue &argument : arguments)
        stepAndArguments.append(argument);
    runScript(context, PageFieldsScript(), stepAndArguments, std::move(done));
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
    if (PopupWindow *popup = m_popups->open(m_view->window(), request.requestedGeometry()))
        request.openIn(popup->page());
}

void BrowserComponent::setScriptWindowsAllowed(bool allowed)
{
    if (m_view)
        m_view->page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows,
                                                 allowed);
}

void BrowserComponent::endPageDialogs(const std::function<void()> &afterwards)
{
    if (m_view)
        static_cast<Page *>(m_view->page())->endDialogs(afterwards);
    else if (afterwards)
        afterwards();
}
