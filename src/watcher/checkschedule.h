#pragma once

#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class ReplyWatcher;
class SettingsStore;
class WatchAlarm;
class WatchClock;

// Runs the watcher's scheduled checks while the program runs: when switched on, a check starts
// the chosen interval after the end of the last run, manual or scheduled, and never while a run
// is in progress. The choice is kept in the settings and restored at start.
class CheckSchedule final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CheckSchedule)

public:
    // The intervals the user may choose, in minutes.
    static inline const QList<int> IntervalChoices{5, 15, 30, 60};
    static constexpr int DefaultInterval = 15;

    CheckSchedule(ReplyWatcher &watcher, SettingsStore &settings, WatchClock &clock,
                  QObject *parent = nullptr);

    bool isOn() const { return m_on; }
    int intervalMinutes() const { return m_intervalMinutes; }
    void setOn(bool on);
    // A minute count that is not one of the choices changes nothing.
    void setIntervalMinutes(int minutes);

    // When the next scheduled run starts, on the schedule's clock; none while switched off or
    // while a run is in progress.
    std::optional<std::chrono::milliseconds> nextRunAt() const;

private:
    void handleRunStarted();
    void handleRunFinished();
    void handleAlarm();
    void arm();
    void store();

    ReplyWatcher &m_watcher;
    SettingsStore &m_settings;
    WatchClock &m_clock;
    WatchAlarm *m_alarm;
    bool m_on = false;
    int m_intervalMinutes = DefaultInterval;
    // The end of the last run, or the moment the schedule was switched on, if that came later.
    std::chrono::milliseconds m_countedFrom{0};
};
