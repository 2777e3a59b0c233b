#include "failure.h"

#include <QDir>
#include <QRegularExpression>

namespace {
QString placeholderValue(QStringView name, const Failure &failure, const QString &action)
{
    if (name == u"what")
        return QDir::toNativeSeparators(failure.what);
    if (name == u"why")
        return failure.why;
    if (name == u"number")
        return QString::number(failure.number);
    return action;
}
} // namespace

QString FailureMessage(const Failure &failure, const QString &action, const QString &wording)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(what|why|number|action)\\}"));
    QString message;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch &match : placeholder.globalMatch(wording)) {
        message += QStringView(wording).sliced(copied, match.capturedStart() - copied);
        message += placeholderValue(match.capturedView(1), failure, action);
        copied = match.capturedEnd();
    }
    return message + QStringView(wording).sliced(copied);
}
