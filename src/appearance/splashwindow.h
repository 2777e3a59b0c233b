#pragma once

#include "common/brandinfo.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;
class QWindow;

// frmSplash, the program's first window. It needs nothing of the web engine, so it can be on
// screen before the engine is loaded. After its first paint it reports loaded(), where the
// program sets up the skin and builds the rest behind it, then starts Timer2; when that runs
// out it reports timeUp(), when the main window is shown and handed to handOverTo(). It stays
// alive, hidden, until the program closes it at shutdown.
class SplashWindow final : public QWidget
{
    Q_OBJECT

public:
    // How long the splash stays up once the rest of the program is built.
    static constexpr std::chrono::milliseconds ShowTime{150};
    // How long the splash waits at most for the windows it hands over to be painted.
    static constexpr std::chrono::milliseconds HandOverLimit{2000};

    explicit SplashWindow(const BrandInfo &brand, std::chrono::milliseconds showTime = ShowTime,
                          QWidget *parent = nullptr);

    // The windows shown at timeUp(): the splash stays over them until each has been painted on
    // screen, so that none is seen unpainted, then hides; after HandOverLimit at the latest.
    void handOverTo(const QList<QWidget *> &windows);

Q_SIGNALS:
    void loaded();
    void timeUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void handleTimeUp();
    void windowPainted(QWindow *window);

    bool m_loadStarted = false;
    QList<QPointer<QWindow>> m_unpainted;
    QTimer m_handOverLimit;

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    QTimer Timer2;
};
