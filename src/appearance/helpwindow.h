#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QTextBrowser;
class QUrl;
class SettingsStore;

// Form8, "Readme/Help": the help file as formatted text and the "Show at Startup" box,
// kept in the setting "showHelp" of section "Settings".
class HelpWindow final : public QWidget
{
    Q_OBJECT

public:
    using LinkOpener = std::function<void(const QUrl &)>;

    HelpWindow(SettingsStore *settings, bool skinningEnabled, QWidget *parent = nullptr);

    // Skins the window, reads the help file, pins the window on top and sets the check box
    // from the setting. False, and the window stays hidden, when there is no help file.
    bool LoadHelp(const QString &helpFilePath);

    // Links of the help text go to the system's browser or mail program; tests record them.
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    static bool isOpenableLink(const QUrl &url);

    // Whether the help opens at start, which its "Show at Startup" box shows: only a stored
    // "1", or no value at all, says so.
    static bool showsAtStartUp(const SettingsStore &settings);

private:
    void handleCheck1Click();
    void handleAnchorClicked(const QUrl &url);

    SettingsStore *m_settings;
    bool m_skinningEnabled;
    LinkOpener m_openLink;

    QTextBrowser *rtf1 = nullptr;
    QCheckBox *Check1 = nullptr;
};
