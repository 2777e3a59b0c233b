#include "checkschedule.h"

#include "common/settingsstore.h"
#include "watcher/replywatcher.h"
#include "watcher/watchclock.h"

namespace {
const QString ScheduleKey = QStringLiteral("checkSchedule");
const QString IntervalKey = QStringLiteral("checkInterval");
} // namespace

CheckSchedule::CheckSchedule(ReplyWatcher &watcher, SettingsStore &settings, WatchClock &clock,
                             QObject *parent)
    : QObject(parent), m_watcher(watcher), m_settings(settings), m_clock(clock),
      m_alarm(clock.createAlarm(this))
{
    connect(m_alarm, &WatchAlarm::rang, this, &CheckSchedule::handleAlarm);
    connect(&watcher, &ReplyWatcher::replyCheckStarted, this, &CheckSchedule::handleRunStarted);
    connect(&watcher, &ReplyWatcher::replyCheckFinished, this, &CheckSchedule::handleRunFinished);

    const int stored =
        settings.value(SettingsStore::SettingsSection, IntervalKey, QString()).toInt();
    if (IntervalChoices.contains(stored))
        m_intervalMinutes = stored;
    m_on = settings.value(SettingsStore::SettingsSection, ScheduleKey, QStringLiteral("0")) ==
           QLatin1String("1");
    m_countedFrom = m_clock.now();
    arm();
}

void CheckSchedule::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        m_countedFrom = std::max(m_countedFrom, m_clock.now());
    store();
    arm();
}

void CheckSchedule::setIntervalMinutes(int minutes)
{
    if (minutes == m_intervalMinutes || !IntervalChoices.contains(minutes))
        return;
    m_intervalMinutes = minutes;
    store();
    arm();
}

std::optional<std::chrono::milliseconds> CheckSchedule::nextRunAt() const
{
    if (!m_on || m_watcher.isChecking())
        return std::nullopt;
    return m_countedFrom + std::chrono::minutes(m_intervalMinutes);
}

void CheckSchedule::handleRunStarted()
{
    m_alarm->stop();
}

void CheckSchedule::handleRunFinished()
{
    m_countedFrom = m_clock.now();
    arm();
}

// A timer may ring a little early; the run waits for its time.
void CheckSchedule::handleAlarm()
{
    const std::optional<std::chrono::milliseconds> due = nextRunAt();
    if (!due)
        return;
    if (*due > m_clock.now()) {
        arm();
        return;
    }
    m_watcher.StartScheduledCheck();
}

void CheckSchedule::arm()
{
    const std::optional<std::chrono::milliseconds> due = nextRunAt();
    if (due)
        m_alarm->start(*due - m_clock.now());
    else
        m_alarm->stop();
}

void CheckSchedule::store()
{
    m_settings.setValue(SettingsStore::SettingsSection, ScheduleKey,
                        m_on ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings.setValue(SettingsStore::SettingsSection, IntervalKey,
                        QString::number(m_intervalMinutes));
}
