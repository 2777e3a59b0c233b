#include "threadtitlesmodel.h"

ThreadTitlesModel::ThreadTitlesModel(QAbstractItemModel *addresses, TitleOf titleOf,
                                     QObject *parent)
    : QIdentityProxyModel(parent), m_titleOf(std::move(titleOf))
{
    setSourceModel(addresses);
}

QVariant ThreadTitlesModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QIdentityProxyModel::data(index, role);
    const QString address = QIdentityProxyModel::data(index, Qt::EditRole).toString();
    if (role == Qt::ToolTipRole)
        // Given as rich text that shows the address as it is: a tooltip that merely looks like
        // markup would otherwise be read as markup.
        return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(address.toHtmlEscaped());
    const QString title = m_titleOf(address);
    return title.isEmpty() ? address : title;
}

void ThreadTitlesModel::titlesChanged()
{
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {Qt::DisplayRole});
}
