#include "auxiliarywindows.h"

#include "appearance/aboutwindow.h"
#include "appearance/helpfile.h"
#include "appearance/helpwindow.h"
#include "common/prompts.h"
#include "common/settingsstore.h"
#include "widgets/firstpaint.h"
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

void AuxiliaryWindows::prepareHelpAtStartUp()
{
    if (!m_help && HelpWindow::showsAtStartUp(*m_settings))
        m_help = createHelp();
}

QWidget *AuxiliaryWindows::showHelpAtStartUp()
{
    if (!m_help)
        return nullptr;
    PlaceOver(m_help, m_owner);
    FillUntilFirstPaint(m_help);
    m_help->show();
    return m_help;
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
    if (!m_help) {
        m_help = createHelp();
        if (!m_help)
            return false;
        PlaceOver(m_help, m_owner);
    }
    ShowInFront(m_help);
    return true;
}

HelpWindow *AuxiliaryWindows::createHelp()
{
    auto *help = new HelpWindow(m_settings, m_brand.SkinningEnabled, m_owner);
    help->setAttribute(Qt::WA_DeleteOnClose);
    if (!help->LoadHelp(FindHelpFile(m_folder, m_executableFolder))) {
        delete help;
        return nullptr;
    }
    return help;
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
