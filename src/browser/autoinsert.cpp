#include "autoinsert.h"

#include "browser/mainbrowserpane.h"
#include "browser/postingformscan.h"
#include "common/prompts.h"
#include "common/textfile.h"

AutoInsert::AutoInsert(BrowserComponent *browser, MainBrowserPane *pane, const AppFolder &folder,
                       Prompts *prompts, std::function<OutgoingMessageText()> outgoingMessage,
                       QObject *parent)
    : QObject(parent), m_browser(browser), m_pane(pane), m_folder(folder), m_prompts(prompts),
      m_outgoingMessage(std::move(outgoingMessage))
{}

void AutoInsert::run()
{
    if (m_running)
        return;
    m_running = true;
    const OutgoingMessageText message = m_outgoingMessage();
    m_browser->readBodyMarkup(this, BrowserComponent::BodyParts::Outer,
                              [this, message](const BrowserComponent::BodyMarkup &markup) {
                                  FindPostingForm(markup, message);
                              });
}

// The markup, split at form, input and text-area tags, is kept in htmltemp.txt; every text
// area of every form is a candidate, and the page takes the first one the user can see.
void AutoInsert::FindPostingForm(const BrowserComponent::BodyMarkup &markup,
                                 const OutgoingMessageText &message)
{
    if (!markup.read || !markup.hasBody) {
        reportFailure();
        return;
    }
    const QString prepared = PreparePostingMarkup(markup.outerHtml) + CrLf;
    // The page may show the user's private messages.
    const Result<TextEncoding> kept = WriteWholeFile(m_folder.filePath(DataFile::HtmlTemp),
                                                     prepared, TextEncoding::Utf8, OwnerOnly);
    if (!kept.ok()) {
        reportFailure();
        return;
    }
    const QList<FormFieldPosition> candidates = FindMessageFields(SplitLines(prepared));
    if (candidates.isEmpty()) {
        reportFailure();
        return;
    }
    m_browser->setMessageFieldValue(this, markup.document, candidates, message.converted.text,
                                    message.converted.kind,
                                    [this, message](BrowserComponent::FieldWrite result) {
                                        handleFieldWrite(result, message);
                                    });
}

void AutoInsert::handleFieldWrite(BrowserComponent::FieldWrite result,
                                  const OutgoingMessageText &message)
{
    // Where a message field was found the thread is watched for the text, written or not.
    if (result != BrowserComponent::FieldWrite::NoVisibleTextArea)
        m_pane->recordInsertedText(message.converted.text, message.written);
    if (result != BrowserComponent::FieldWrite::Written) {
        reportFailure();
        return;
    }
    m_running = false;
    Q_EMIT finished(true);
}

void AutoInsert::reportFailure()
{
    m_running = false;
    m_prompts->show(QStringLiteral("Could not auto-insert your message.  Try pasting instead."),
                    QStringLiteral("Auto-Insert Error"), Prompts::Icon::Warning,
                    Prompts::Buttons::Ok);
    Q_EMIT finished(false);
}
