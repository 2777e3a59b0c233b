#pragma once

#include <QObject>

#include <functional>

class ReplyWatcher;
class SettingsStore;

// Decides when the new replies a check run found are told on the desktop: when the run, manual
// or scheduled, found any while the program's window is not the active one, and the user has
// not switched the notices off (they are on by default; the choice is kept in the settings).
class ReplyNotices final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReplyNotices)

public:
    ReplyNotices(ReplyWatcher &watcher, SettingsStore &settings,
                 std::function<bool()> windowIsActive, QObject *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

Q_SIGNALS:
    // The notice to show: its title and its text (see MakeNewRepliesNotice).
    void noticeReady(const QString &summary, const QString &body);

private:
    void handleRunFinished(int found);

    ReplyWatcher &m_watcher;
    SettingsStore &m_settings;
    std::function<bool()> m_windowIsActive;
    bool m_on = true;
};
