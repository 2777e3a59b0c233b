#include "watchclock.h"

namespace {

// A precise timer: a coarse one may ring a few percent early, which would shorten the spacing
// between two requests to a forum.
class SystemWatchAlarm final : public WatchAlarm
{
public:
    explicit SystemWatchAlarm(QObject *parent) : WatchAlarm(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &WatchAlarm::rang);
    }
    void start(std::chrono::milliseconds delay) override
    {
        m_timer.start(std::max(delay, std::chrono::milliseconds(0)));
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

WatchAlarm *SystemWatchClock::createAlarm(QObject *parent)
{
    return new SystemWatchAlarm(parent);
}
