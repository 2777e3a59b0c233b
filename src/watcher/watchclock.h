#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>

// A one-shot timer of a WatchClock: rings once, when its delay has passed on that clock.
class WatchAlarm : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts the alarm afresh; a delay of zero or less rings from the event loop.
    virtual void start(std::chrono::milliseconds delay) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void rang();
};

// The time the watcher's schedule and pacing go by: a monotonic clock and its alarms. The
// program uses the system's; tests move a clock of their own on, so they wait no real minutes.
class WatchClock
{
public:
    virtual ~WatchClock() = default;
    // Time since some fixed start; it never goes back.
    virtual std::chrono::milliseconds now() const = 0;
    virtual WatchAlarm *createAlarm(QObject *parent) = 0;
};

class SystemWatchClock final : public WatchClock
{
public:
    SystemWatchClock() { m_started.start(); }
    std::chrono::milliseconds now() const override
    {
        return std::chrono::milliseconds(m_started.elapsed());
    }
    WatchAlarm *createAlarm(QObject *parent) override;

private:
    QElapsedTimer m_started;
};
