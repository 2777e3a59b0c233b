#pragma once

#include "appearance/skin.h"
#include "common/appfolder.h"
#include "common/brandinfo.h"
#include "common/settingsstore.h"
#include "shell/programlife.h"
#include "shell/programmodule.h"
#include "widgets/messageboxprompts.h"

#include <QObject>

#include <memory>

class MainWindow;
class QWebEngineProfile;

// Everything of a run of the program but its splash: the skin, the settings, the browser
// profile and the main window, owned here so they outlive every window.
class Program final : public QObject, public ProgramModule
{
    Q_OBJECT

public:
    Program(const BrandInfo &brand, const DataLocation &location);
    ~Program() override;

    bool load(QWidget *splash) override;
    QList<QWidget *> handOver() override;
    void bringToFront() override;

private:
    BrandInfo m_brand;
    AppFolder m_folder;
    Skin m_skin;
    SettingsStore m_settings;
    MessageBoxPrompts m_prompts;
    ProgramLife m_life;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<MainWindow> m_window;
};
