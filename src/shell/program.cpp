#include "program.h"

#include "appearance/helplinkscheme.h"
#include "appearance/splashsetup.h"
#include "browser/browserprofile.h"
#include "shell/mainwindow.h"

#include <QCoreApplication>

Program::Program(const BrandInfo &brand, const DataLocation &location)
    : m_brand(brand), m_folder(location.folder), m_settings(location.settingsFile)
{
    // Before the engine starts, which happens with the first profile.
    HelpLinkScheme::registerScheme();
    connect(&m_life, &ProgramLife::programEndRequested, this, &QCoreApplication::quit,
            Qt::QueuedConnection);
}

Program::~Program() = default;

bool Program::load(QWidget *splash)
{
    SetUpSplashWindow(splash, m_brand);
    m_life.setSplashWindow(splash);
    m_profile = CreateBrowserProfile(m_folder, this);
    m_window = std::make_unique<MainWindow>(
        MainWindowContext{m_brand, m_folder, &m_settings, &m_prompts, m_profile, &m_life});
    m_prompts.setParent(m_window.get());
    m_life.setMainWindow(m_window.get());
    connect(m_window.get(), &MainWindow::closed, &m_life, &ProgramLife::handleMainWindowClosed);
    if (!m_window->LoadMainWindow())
        return false;
    // While the splash's time runs, which starts once this returns.
    QMetaObject::invokeMethod(m_window.get(), &MainWindow::prepareToShow, Qt::QueuedConnection);
    return true;
}

QList<QWidget *> Program::handOver()
{
    return m_window->showAfterSplash();
}

void Program::bringToFront()
{
    m_life.bringToFront();
}
