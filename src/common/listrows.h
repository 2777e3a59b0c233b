#pragma once

#include <QStringListModel>

// Adds a row with the text at the end of the list.
inline void AppendRow(QStringListModel &list, const QString &text)
{
    const int row = list.rowCount();
    list.insertRows(row, 1);
    list.setData(list.index(row), text);
}
