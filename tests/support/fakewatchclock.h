#pragma once

#include "watcher/watchclock.h"

#include <QList>
#include <QPointer>

#include <algorithm>

// A clock that moves only when the test moves it on; its alarms ring as it passes their time.
class FakeWatchClock final : public WatchClock
{
public:
    std::chrono::milliseconds now() const override { return m_now; }
    WatchAlarm *createAlarm(QObject *parent) override
    {
        auto *alarm = new Alarm(this, parent);
        m_alarms.append(alarm);
        return alarm;
    }

    // Moves the clock on by the time given, ringing each alarm at its time, earliest first.
    void advance(std::chrono::milliseconds by)
    {
        const std::chrono::milliseconds until = m_now + by;
        while (Alarm *next = nextAlarm(until)) {
            m_now = std::max(m_now, next->deadline);
            next->active = false;
            Q_EMIT next->rang();
        }
        m_now = until;
    }

private:
    struct Alarm final : WatchAlarm
    {
        Alarm(FakeWatchClock *clock, QObject *parent) : WatchAlarm(parent), clock(clock) {}
        void start(std::chrono::milliseconds delay) override
        {
            deadline = clock->m_now + std::max(delay, std::chrono::milliseconds(0));
            active = true;
        }
        void stop() override { active = false; }

        FakeWatchClock *clock;
        std::chrono::milliseconds deadline{0};
        bool active = false;
    };

    Alarm *nextAlarm(std::chrono::milliseconds until)
    {
        Alarm *next = nullptr;
        for (const QPointer<WatchAlarm> &alarm : std::as_const(m_alarms)) {
            auto *fake = static_cast<Alarm *>(alarm.data());
            if (fake && fake->active && fake->deadline <= until &&
                (!next || fake->deadline < next->deadline))
                next = fake;
        }
        return next;
    }

    std::chrono::milliseconds m_now{0};
    QList<QPointer<WatchAlarm>> m_alarms;
};
