#include "checkpacing.h"

#include "watcher/fetchrequest.h"

QString CheckPacing::hostOf(const QString &address)
{
    const FetchTarget target = ParseFetchAddress(address);
    return target.ok() ? target.host.toLower() : QString();
}

void CheckPacing::recordRequestEnd(const QString &host, std::chrono::milliseconds now)
{
    if (!host.isEmpty())
        m_lastRequest.insert(host, now);
}

std::chrono::milliseconds CheckPacing::readyAt(const QString &host) const
{
    const auto last = m_lastRequest.constFind(host);
    if (host.isEmpty() || last == m_lastRequest.constEnd())
        return std::chrono::milliseconds::min();
    // The clocks count whole milliseconds: one more keeps a spacing whole however its two ends
    // were rounded.
    const std::chrono::milliseconds rounding(m_rules.hostSpacing.count() > 0 ? 1 : 0);
    return *last + m_rules.hostSpacing + rounding;
}

void CheckPacing::recordCheck(const QString &address, bool answered, std::chrono::milliseconds now)
{
    if (answered) {
        m_threads.remove(address);
        return;
    }
    ThreadRecord &record = m_threads[address];
    ++record.failures;
    record.lastCheck = now;
}

int CheckPacing::failuresInARow(const QString &address) const
{
    return m_threads.value(address).failures;
}

bool CheckPacing::isBackedOff(const QString &address, std::chrono::milliseconds now) const
{
    const auto record = m_threads.constFind(address);
    return record != m_threads.constEnd() && record->failures >= m_rules.failuresBeforeBackoff &&
           now - record->lastCheck < m_rules.backoff;
}

void CheckPacing::keepOnly(const QSet<QString> &addresses)
{
    for (auto record = m_threads.begin(); record != m_threads.end();) {
        if (addresses.contains(record.key()))
            ++record;
        else
            record = m_threads.erase(record);
    }
}
