#pragma once

#include "browser/autowatchkey.h"
#include "browser/browsercomponent.h"
#include "browser/pagetext.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

// The main window's browser pane: what its buttons do, the status texts of its events, the
// pop-up rule, the paste buttons, and the auto-watch check that watches a thread once a
// message the program inserted shows up on it.
class MainBrowserPane final : public QObject
{
    Q_OBJECT

public:
    // The texts the paste buttons put into the page, by button index: the subject, the user
    // name, the password and the converted message.
    using PasteTexts = std::array<std::function<PageText()>, 4>;

    MainBrowserPane(BrowserComponent *browser, PasteTexts pasteTexts, QObject *parent);

    // Loads the address exactly as typed; an empty one too.
    void Go(const QString &address);
    // Moving where there is no page does nothing.
    void GoBack();
    void GoForward();
    void Stop();
    void Refresh();
    // "No Popups": a page cannot open windows by itself; links the user clicks open here.
    void setPopupsBlocked(bool blocked);

    // The check runs on a completed load while the countdown is 1 to 4.
    qint16 AutoWatchCountdown() const { return m_autoWatchCountdown; }
    QString LastInsertedText() const { return m_lastInsertedText; }
    // The message was put into the page, converted as given: look for it, as the user wrote
    // it, on the next four completed loads.
    void recordInsertedText(const QString &convertedText, const QString &writtenText);
    // A watched post is about to be opened: look for the last inserted text on it.
    void armForWatchedPost();

    // Pastes text 0 to 3 at the caret of the page's focused field; other indexes do nothing.
    void PasteIntoFocusedField(int index);

Q_SIGNALS:
    // The address box's new text.
    void addressChanged(const QString &address);
    // Status bar panel 1: the connection state.
    void connectionTextChanged(const QString &text);
    // Status bar panel 2: the browser's status text.
    void statusTextChanged(const QString &text);
    // The inserted text shows on the page at that address: watch it.
    void watchRequested(const QString &address);

private:
    void handleDownloadComplete();
    void startAutoWatchCheck();

    BrowserComponent *m_browser;
    PasteTexts m_pasteTexts;
    bool m_popupsBlocked = true;
    qint16 m_autoWatchCountdown = 0;
    QString m_lastInsertedText;
    AutoWatchKey m_autoWatchKey;
    // The page is read asynchronously; one check at a time.
    bool m_checkInFlight = false;
    // Counts armings, so that a late hit of an earlier one does not end a later one.
    quint32 m_arming = 0;
};
