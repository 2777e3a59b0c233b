#include "programlife.h"

#include "appearance/skin.h"
#include "widgets/showinfront.h"

#include <QWidget>

ProgramLife::ProgramLife(QObject *parent) : QObject(parent) {}

void ProgramLife::closeSplashWindow()
{
    if (m_splash)
        m_splash->close();
}

bool ProgramLife::separateBrowserWindowVisible() const
{
    return m_separateBrowserWindow && m_separateBrowserWindow->isVisible();
}

void ProgramLife::handleMainWindowClosed(bool exitRequested)
{
    if (!exitRequested && separateBrowserWindowVisible()) {
        m_mainWindowClosed = true;
        return;
    }
    releaseSkinEngine();
    Q_EMIT programEndRequested();
}

void ProgramLife::handleSeparateBrowserWindowClosed()
{
    if (!m_mainWindowClosed)
        return;
    releaseSkinEngine();
    Q_EMIT programEndRequested();
}

void ProgramLife::bringToFront()
{
    QWidget *window = m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data()
                                                                : m_separateBrowserWindow.data();
    if (window && window->isVisible())
        ShowInFront(window);
}

void ProgramLife::releaseSkinEngine()
{
    if (Skin *skin = Skin::instance())
        skin->engine().release();
}
