#include "programwindows.h"

#include "widgets/showinfront.h"
#include "appearance/skin.h"

#include <QWidget>

ProgramWindows &ProgramWindows::instance()
{
    static ProgramWindows windows;
    return windows;
}

void ProgramWindows::closeSplashWindow()
{
    if (m_splash)
        m_splash->close();
}

bool ProgramWindows::separateBrowserWindowVisible() const
{
    return m_separateBrowserWindow && m_separateBrowserWindow->isVisible();
}

bool ProgramWindows::mainWindowClosed(bool exitRequested)
{
    if (!exitRequested && separateBrowserWindowVisible()) {
        m_mainWindowClosed = true;
        return false;
    }
    releaseSkinEngine();
    return true;
}

void ProgramWindows::separateBrowserWindowClosed()
{
    if (!m_mainWindowClosed)
        return;
    releaseSkinEngine();
    Q_EMIT programEndRequested();
}

void ProgramWindows::bringToFront()
{
    QWidget *window = m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data()
                                                                : m_separateBrowserWindow.data();
    if (window && window->isVisible())
        ShowInFront(window);
}

void ProgramWindows::releaseSkinEngine()
{
    if (Skin *skin = Skin::instance())
        skin->engine().release();
}
