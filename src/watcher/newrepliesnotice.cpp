#include "newrepliesnotice.h"

NewRepliesNotice MakeNewRepliesNotice(const QStringList &threads)
{
    const qsizetype count = threads.size();
    QStringList lines{count == 1
                          ? QStringLiteral("1 watched thread has new replies:")
                          : QStringLiteral("%1 watched threads have new replies:").arg(count)};
    lines += threads.first(std::min<qsizetype>(count, NewRepliesNotice::MaxThreads));
    if (count > NewRepliesNotice::MaxThreads)
        lines.append(QStringLiteral("and %1 more").arg(count - NewRepliesNotice::MaxThreads));
    return {QStringLiteral("New replies"), lines.join(QLatin1Char('\n'))};
}
