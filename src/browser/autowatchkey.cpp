#include "autowatchkey.h"

QString AutoWatchSearchKey(const QString &lastInsertedText)
{
    qsizetype length = lastInsertedText.size();
    // Only the first occurrence of each cuts, and one at the very start does not.
    for (const QLatin1String cut :
         {QLatin1String("\r\n"), QLatin1String("\r"), QLatin1String("\n"), QLatin1String("<")}) {
        const qsizetype at = lastInsertedText.indexOf(cut);
        if (at > 0 && at < length)
            length = at;
    }
    return lastInsertedText.left(length);
}

bool PageShowsKey(const QString &pageText, const QString &key)
{
    return pageText.contains(key, Qt::CaseInsensitive);
}
