#include "mainbrowserpane.h"

#include "browser/autowatchkey.h"

namespace {
// Values of the auto-watch countdown.
constexpr qint16 ArmedCountdown = 4;
constexpr qint16 SpentCountdown = 0;
} // namespace

MainBrowserPane::MainBrowserPane(BrowserComponent *browser, PasteTexts pasteTexts, QObject *parent)
    : QObject(parent), m_browser(browser), m_pasteTexts(std::move(pasteTexts))
{
    m_browser->setScriptWindowsAllowed(!m_popupsBlocked);
    connect(browser, &BrowserComponent::DownloadBegin, this,
            [this] { Q_EMIT connectionTextChanged(QStringLiteral("Connecting")); });
    connect(browser, &BrowserComponent::DownloadComplete, this,
            &MainBrowserPane::handleDownloadComplete);
    connect(browser, &BrowserComponent::StatusTextChange, this,
            &MainBrowserPane::statusTextChanged);
    connect(browser, &BrowserComponent::TitleChange, this,
            [this] { Q_EMIT addressChanged(m_browser->addressBoxText()); });
    connect(browser, &BrowserComponent::NewWindow2, this,
            [this](bool *cancel) { *cancel = m_popupsBlocked; });
    connect(browser, &BrowserComponent::PopupsBlocked, this,
            [this] { Q_EMIT connectionTextChanged(QStringLiteral("Pop-ups blocked")); });
    connect(browser, &BrowserComponent::PageCrashed, this, [this] {
        Q_EMIT connectionTextChanged(QStringLiteral("Page crashed - click Refresh"));
    });
}

void MainBrowserPane::Go(const QString &address)
{
    m_browser->Navigate(address);
}

void MainBrowserPane::GoBack()
{
    m_browser->GoBack();
}

void MainBrowserPane::GoForward()
{
    m_browser->GoForward();
}

void MainBrowserPane::Stop()
{
    m_browser->Stop();
}

void MainBrowserPane::Refresh()
{
    m_browser->Refresh();
}

void MainBrowserPane::setPopupsBlocked(bool blocked)
{
    m_popupsBlocked = blocked;
    // Blocked, window.open gives the page null at once instead of a window that never comes.
    m_browser->setScriptWindowsAllowed(!blocked);
}

void MainBrowserPane::recordInsertedText(const QString &convertedText, const QString &writtenText)
{
    m_lastInsertedText = convertedText;
    m_autoWatchKey = AutoWatchKey::fromMessage(writtenText);
    armForWatchedPost();
}

void MainBrowserPane::armForWatchedPost()
{
    m_autoWatchCountdown = ArmedCountdown;
    ++m_arming;
}

void MainBrowserPane::PasteIntoFocusedField(int index)
{
    if (index < 0 || index >= static_cast<int>(m_pasteTexts.size()))
        return;
    // Without a focused field nothing happens, as when typing with nothing focused.
    const PageText text = m_pasteTexts[index]();
    m_browser->pasteIntoFocusedField(this, text.text, text.kind, [](bool) {});
}

void MainBrowserPane::handleDownloadComplete()
{
    Q_EMIT addressChanged(m_browser->addressBoxText());
    Q_EMIT connectionTextChanged(QStringLiteral("Complete"));
    if (m_autoWatchCountdown >= 1 && m_autoWatchCountdown <= ArmedCountdown && !m_checkInFlight)
        startAutoWatchCheck();
    // Lowered here, not when the check answers, so loads that complete meanwhile count too.
    if (m_autoWatchCountdown > SpentCountdown)
        --m_autoWatchCountdown;
}

void MainBrowserPane::startAutoWatchCheck()
{
    m_checkInFlight = true;
    const quint32 arming = m_arming;
    const AutoWatchKey key = m_autoWatchKey;
    m_browser->readBodyMarkup(this, BrowserComponent::BodyParts::Text,
                              [this, arming, key](const BrowserComponent::BodyMarkup &markup) {
                                  m_checkInFlight = false;
                                  if (!markup.read || !markup.hasBody ||
                                      !key.isShownIn(markup.text))
                                      return;
                                  if (arming == m_arming)
                                      m_autoWatchCountdown = SpentCountdown;
                                  Q_EMIT watchRequested(markup.address);
                              });
}
