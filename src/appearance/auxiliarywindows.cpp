#include "auxiliarywindows.h"

#include "appearance/aboutwindow.h"
#include "appearance/helpfile.h"
#include "appearance/helpwindow.h"
#include "common/prompts.h"
#include "common/settingsstore.h"
#include "widgets/placeover.h"
#include "widgets/showinfront.h"

#include <QCoreApplication>
#include <QDir>

AuxiliaryWindows::AuxiliaryWindows(const BrandInfo &brand, const AppFolder &folder,
                                   SettingsStore *settings, Prompts *prompts, QWidget *owner)
    : QObject(owner), m_brand(brand), m_folder(folder), m_settings(settings), m_prompts(prompts),
      m_owner(owner), m_executableFolder(QCoreApplication::applicationDirPath())
{}

HelpWindow *AuxiliaryWindows::helpWindow() const
{
    return m_help;
}

AboutWindow *AuxiliaryWindows::aboutWindow() const
{
    return m_about;
}

void AuxiliaryWindows::showHelpAtStartUp()
{
    if (HelpWindow::showsAtStartUp(*m_settings))
        openHelp();
}

void AuxiliaryWindows::showHelp()
{
    if (openHelp())
        return;
    QStringList folders = HelpFileFolders(m_folder, m_executableFolder);
    for (QString &folder : folders)
        folder = QDir::toNativeSeparators(folder);
    m_prompts->show(QStringLiteral("The help file %1 was not found.\r\n\r\nIt is looked for in "
                                   "these folders:\r\n%2")
                        .arg(HelpFileName, folders.join(QStringLiteral("\r\n"))),
                    m_brand.ProductName, Prompts::Icon::Warning, Prompts::Buttons::Ok);
}

bool AuxiliaryWindows::openHelp()
{
    if (m_help) {
        ShowInFront(m_help);
        return true;
    }
    auto *help = new HelpWindow(m_settings, m_brand.SkinningEnabled, m_owner);
    help->setAttribute(Qt::WA_DeleteOnClose);
    if (!help->LoadHelp(FindHelpFile(m_folder, m_executableFolder))) {
        delete help;
        return false;
    }
    m_help = help;
    PlaceOver(help, m_owner);
    help->show();
    return true;
}

void AuxiliaryWindows::showAbout()
{
    if (m_about) {
        ShowInFront(m_about);
        return;
    }
    m_about = new AboutWindow(m_brand, m_owner);
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    PlaceOver(m_about, m_owner);
    m_about->show();
}

void AuxiliaryWindows::closeHelp()
{
    if (m_help)
        m_help->close();
}
