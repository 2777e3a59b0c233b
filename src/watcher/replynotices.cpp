#include "replynotices.h"

#include "common/settingsstore.h"
#include "watcher/newrepliesnotice.h"
#include "watcher/replywatcher.h"

#include <QStringListModel>

namespace {
const QString NotifyKey = QStringLiteral("notifyNewReplies");
} // namespace

ReplyNotices::ReplyNotices(ReplyWatcher &watcher, SettingsStore &settings,
                           std::function<bool()> windowIsActive, QObject *parent)
    : QObject(parent), m_watcher(watcher), m_settings(settings),
      m_windowIsActive(std::move(windowIsActive)),
      m_on(settings.value(SettingsStore::SettingsSection, NotifyKey, QStringLiteral("1")) !=
           QLatin1String("0"))
{
    connect(&watcher, &ReplyWatcher::replyCheckFinished, this,
            [this](ReplyWatcher::RunKind, int found, int) { handleRunFinished(found); });
}

void ReplyNotices::setOn(bool on)
{
    m_on = on;
    m_settings.setValue(SettingsStore::SettingsSection, NotifyKey,
                        on ? QStringLiteral("1") : QStringLiteral("0"));
}

void ReplyNotices::handleRunFinished(int found)
{
    if (!m_on || found == 0 || m_windowIsActive())
        return;
    QStringList threads;
    for (const QString &address : m_watcher.newReplies()->stringList())
        threads.append(m_watcher.titleOrAddress(address));
    const NewRepliesNotice notice = MakeNewRepliesNotice(threads);
    Q_EMIT noticeReady(notice.summary, notice.body);
}
