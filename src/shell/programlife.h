#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// When the program ends: the one place that decides it. The main window and the separate
// browser window may outlive each other: closing the main window ends the program at once,
// unless the separate browser window is open and Exit was not chosen; then the program ends
// when that window closes. Both windows tell of their closing by signals. The splash stays
// hidden until it is closed at the hand-over, and another start of the program brings the
// window left open to the front.
class ProgramLife final : public QObject
{
    Q_OBJECT

public:
    explicit ProgramLife(QObject *parent = nullptr);

    void setSplashWindow(QWidget *splash) { m_splash = splash; }
    void closeSplashWindow();
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    // The separate browser window tells of its end through the given closed signal.
    template <typename Window, typename Signal>
    void setSeparateBrowserWindow(Window *window, Signal closed)
    {
        m_separateBrowserWindow = window;
        connect(window, closed, this, &ProgramLife::handleSeparateBrowserWindowClosed);
    }
    bool separateBrowserWindowVisible() const;

    // True once the main window has closed while the separate browser window stayed open.
    bool MainWindowClosed() const { return m_mainWindowClosed; }

    // The main window has closed: the program ends now (the skin engine is released), or, while
    // the separate browser window goes on, once that window closes.
    void handleMainWindowClosed(bool exitRequested);
    // Brings the main window to the front, or the separate browser window when it is the one
    // left open.
    void bringToFront();

Q_SIGNALS:
    // The last of the two windows has closed: the program ends.
    void programEndRequested();

private:
    void handleSeparateBrowserWindowClosed();
    static void releaseSkinEngine();

    bool m_mainWindowClosed = false;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_mainWindow;
    QPointer<QWidget> m_separateBrowserWindow;
};
