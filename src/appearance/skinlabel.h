#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

// A label drawn by the skin. A copy made from a plain label keeps following that label's
// place, size, font, visibility and enabled state, and draws in its stead: the plain label
// stays as it was but no longer paints, so the text is never drawn twice. For a screen reader
// the copy takes the plain label's place: it names the label's field (its buddy), and the plain
// label leaves the accessibility tree, so the text is never read twice either.
class SkinLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit SkinLabel(QWidget *parent);

    // Makes this label a copy of the plain label and follows it from now on.
    void copyFrom(QLabel *original);
    QLabel *original() const { return qobject_cast<QLabel *>(m_original.data()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Kept as a plain object: the filter still sees the original while it is being destroyed,
    // when it is no longer a label.
    QPointer<QObject> m_original;
};

// A skinned-label array: element 0 is the template placed in a container (the window or a
// frame) when the window is built; ReplaceLabels adds elements 1, 2, ... Each element's
// objectName is the array's name with its index, e.g. "SkinLabel1(2)".
class SkinLabelArray final
{
public:
    SkinLabelArray(const QString &name, QWidget *container);
    Q_DISABLE_COPY_MOVE(SkinLabelArray)

    QString name() const { return m_name; }
    QWidget *container() const;
    // Elements that were destroyed with their window are null.
    SkinLabel *at(int index) const { return m_elements.value(index); }
    int upperBound() const { return static_cast<int>(m_elements.size()) - 1; }

    // A new element with index upperBound() + 1, in the given container.
    SkinLabel *add(QWidget *container);

private:
    QString m_name;
    QList<QPointer<SkinLabel>> m_elements;
};
