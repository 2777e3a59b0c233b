#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// What the program's windows share beyond the main window's life: the splash, which stays
// hidden until shutdown; the separate browser window, which may outlive the main window; and
// whether the main window has closed while that window stayed open (MainWindowClosed).
class ProgramWindows final : public QObject
{
    Q_OBJECT

public:
    static ProgramWindows &instance();

    bool MainWindowClosed() const { return m_mainWindowClosed; }
    void setMainWindowClosed(bool closed) { m_mainWindowClosed = closed; }

    void setSplashWindow(QWidget *splash) { m_splash = splash; }
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    void closeSplashWindow();

    // The separate browser window registers itself when it is created.
    void setSeparateBrowserWindow(QWidget *window) { m_separateBrowserWindow = window; }
    bool separateBrowserWindowVisible() const;

    // The main window's last steps. While the separate browser window is visible the program
    // goes on with it: MainWindowClosed becomes true and the result is false. Otherwise, and
    // always on File > Exit, the skin engine is released and the result is true: the program
    // ends now.
    bool mainWindowClosed(bool exitRequested);
    // The separate browser window calls this when it closes: after the main window has
    // closed, the skin engine is released and the program ends.
    void separateBrowserWindowClosed();

    // Another start of the program asked for this one: the main window comes to the front, or
    // the separate browser window when it is the one left open.
    void bringToFront();

Q_SIGNALS:
    void programEndRequested();

private:
    static void releaseSkinEngine();

    bool m_mainWindowClosed = false;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_separateBrowserWindow;
};
