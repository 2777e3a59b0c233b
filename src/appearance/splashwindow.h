#pragma once

#include "common/brandinfo.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

// frmSplash, the program's first window. It needs nothing of the web engine, so it can be on
// screen before the engine is loaded. After its first paint it reports loaded(), where the
// program sets up the skin and builds the rest behind it, then starts Timer2; when that runs
// out it reports timeUp(), when the main window is shown, and hides itself. It stays alive,
// hidden, until the program closes it at shutdown.
class SplashWindow final : public QWidget
{
    Q_OBJECT

public:
    // How long the splash stays up once the rest of the program is built.
    static constexpr std::chrono::milliseconds ShowTime{150};

    explicit SplashWindow(const BrandInfo &brand, std::chrono::milliseconds showTime = ShowTime,
                          QWidget *parent = nullptr);

Q_SIGNALS:
    void loaded();
    void timeUp();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void handleTimeUp();

    bool m_loadStarted = false;

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    QTimer Timer2;
};
