#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <chrono>
#include <optional>

// How far apart scheduled checks keep their requests. The program uses the defaults; tests and
// benchmarks shorten the times.
struct PacingRules
{
    std::chrono::milliseconds hostSpacing = std::chrono::seconds(2);
    int failuresBeforeBackoff = 3;
    std::chrono::milliseconds backoff = std::chrono::hours(1);
};

// How gently scheduled checks treat the forums: requests to one host are spaced out, and a
// thread that keeps failing is checked seldom until it answers again. Holds only what it has
// been told, with times from the caller's clock.
class CheckPacing final
{
public:
    explicit CheckPacing(const PacingRules &rules = PacingRules()) : m_rules(rules) {}

    const PacingRules &rules() const { return m_rules; }
    void setRules(const PacingRules &rules) { m_rules = rules; }

    // The host a request for the address goes to, as spacing counts it: the same name in any
    // letter case and on any port is one host. Empty for an address that cannot be fetched.
    static QString hostOf(const QString &address);

    // A request to the host has ended now. Spacing counts from the end of a request, so the
    // server sees the next one at least the spacing after the last one, however long the
    // connection took.
    void recordRequestEnd(const QString &host, std::chrono::milliseconds now);
    // The earliest time the next request to the host may be sent.
    std::chrono::milliseconds readyAt(const QString &host) const;

    // How a check of the thread ended.
    void recordCheck(const QString &address, bool answered, std::chrono::milliseconds now);
    // The failures in a row of the thread's last checks.
    int failuresInARow(const QString &address) const;
    // Whether the thread is left out of a scheduled check now: its last checks failed and the
    // last one is less than the backoff ago.
    bool isBackedOff(const QString &address, std::chrono::milliseconds now) const;
    // Forgets the threads that are no longer watched.
    void keepOnly(const QSet<QString> &addresses);

private:
    struct ThreadRecord
    {
        int failures = 0;
        std::chrono::milliseconds lastCheck{0};
    };

    PacingRules m_rules;
    QHash<QString, std::chrono::milliseconds> m_lastRequest;
    QHash<QString, ThreadRecord> m_threads;
};
