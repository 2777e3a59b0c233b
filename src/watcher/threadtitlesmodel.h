#pragma once

#include <QIdentityProxyModel>

#include <functional>

// A list of thread addresses shown by their titles: a row shows the thread's title, or its
// address where no title is known, and the address is its tooltip. The edit role stays the
// address, so whoever opens or shows the row gets the address.
class ThreadTitlesModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using TitleOf = std::function<QString(const QString &address)>;

    ThreadTitlesModel(QAbstractItemModel *addresses, TitleOf titleOf, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    // The titles changed: every row is shown afresh.
    void titlesChanged();

private:
    TitleOf m_titleOf;
};
