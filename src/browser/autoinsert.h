#pragma once

#include "browser/browsercomponent.h"
#include "browser/pagetext.h"
#include "common/appfolder.h"

#include <QObject>
#include <QString>

#include <functional>

class MainBrowserPane;
class Prompts;

// Auto-insert: finds the posting form of the page shown in the main pane and its message
// field, without any set-up per forum, and writes the converted message into that field. It
// never touches other fields and never submits the form. It runs in steps from the event loop,
// so the window stays responsive while a large page is read.
class AutoInsert final : public QObject
{
    Q_OBJECT

public:
    // outgoingMessage gives the message as written and as it leaves the program.
    AutoInsert(BrowserComponent *browser, MainBrowserPane *pane, const AppFolder &folder,
               Prompts *prompts, std::function<OutgoingMessageText()> outgoingMessage,
               QObject *parent);

    // Starts an insert; ignored while one is under way.
    void run();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The insert has ended: the message was written, or the user was told it was not.
    void finished(bool inserted);

private:
    void FindPostingForm(const BrowserComponent::BodyMarkup &markup,
                         const OutgoingMessageText &message);
    void handleFieldWrite(BrowserComponent::FieldWrite result, const OutgoingMessageText &message);
    void reportFailure();

    BrowserComponent *m_browser;
    MainBrowserPane *m_pane;
    AppFolder m_folder;
    Prompts *m_prompts;
    std::function<OutgoingMessageText()> m_outgoingMessage;
    bool m_running = false;
};
