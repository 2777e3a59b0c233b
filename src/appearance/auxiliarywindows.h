#pragma once

#include "common/appfolder.h"
#include "common/brandinfo.h"

#include <QObject>
#include <QPointer>

class AboutWindow;
class HelpWindow;
class Prompts;
class SettingsStore;
class QWidget;

// The help and About windows of the main window: each opened on demand, shown without
// blocking, brought to the front when opened again, and closed at shutdown.
class AuxiliaryWindows final : public QObject
{
    Q_OBJECT

public:
    AuxiliaryWindows(const BrandInfo &brand, const AppFolder &folder, SettingsStore *settings,
                     Prompts *prompts, QWidget *owner);

    // Start-up, behind the splash: builds the help window when its setting says so
    // (HelpWindow::showsAtStartUp), so that it is ready to show at the hand-over; a missing help
    // file is passed over in silence.
    void prepareHelpAtStartUp();
    // The hand-over: shows the help window built behind the splash and returns it; null when
    // there is none.
    QWidget *showHelpAtStartUp();
    // Help > View Help: opens the help window, or says that the help file is missing.
    void showHelp();
    // About > About this software.
    void showAbout();
    void closeHelp();

    HelpWindow *helpWindow() const;
    AboutWindow *aboutWindow() const;

    // Where the installed help file is looked for; the executable's folder unless a test sets it.
    void setExecutableFolder(const QString &folder) { m_executableFolder = folder; }

private:
    bool openHelp();
    // The help window, built but not shown yet; null when the help file is missing.
    HelpWindow *createHelp();

    BrandInfo m_brand;
    AppFolder m_folder;
    SettingsStore *m_settings;
    Prompts *m_prompts;
    QWidget *m_owner;
    QString m_executableFolder;
    QPointer<HelpWindow> m_help;
    QPointer<AboutWindow> m_about;
};
