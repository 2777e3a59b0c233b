#pragma once

#include "shell/brandinfo.h"

#include <QTimer>
#include <QWidget>

class QLabel;

// frmSplash, the program's first window. It needs nothing of the web engine, so it can be on
// screen before the engine is loaded. After its first paint it reports loaded(), where the
// program sets up the skin and builds the rest behind it, then enables Timer2; on the 75th
// tick it reports timeUp(), when the main window is shown, and hides itself. It stays alive,
// hidden, until the program closes it at shutdown.
class SplashWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickIntervalMs = 2;

    explicit SplashWindow(const BrandInfo &brand, int tickIntervalMs = TickIntervalMs,
                          QWidget *parent = nullptr);

    int tickCount() const { return m_counter / 2; }

Q_SIGNALS:
    void loaded();
    void timeUp();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void handleTimer2Tick();

    bool m_loadStarted = false;
    qint16 m_counter = 0;

    QLabel *Image1 = nullptr;
    QLabel *Label3 = nullptr;
    QTimer Timer2;
};
