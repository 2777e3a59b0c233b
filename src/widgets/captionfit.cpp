#include "captionfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QToolButton>

#include <algorithm>

namespace {

int textWidth(const QWidget *control, const QString &text)
{
    return control->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

QStyleOptionButton buttonOption(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

// The caption, its picture and the gap between them, as the style lays them out.
int labelWidth(const QAbstractButton *button)
{
    constexpr int IconGap = 4;
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + IconGap;
    return textWidth(button, button->text()) + icon;
}

// The style draws the caption inside a contents rectangle; the rest of the width is its frame.
int widthAround(const QAbstractButton *button, QStyle::SubElement contents, int inner)
{
    const QStyleOptionButton option = buttonOption(button);
    const int frame =
        button->width() - button->style()->subElementRect(contents, &option, button).width();
    return inner + frame;
}

int neededWidth(const QWidget *control)
{
    if (auto *button = qobject_cast<const QPushButton *>(control)) {
        const QStyleOptionButton option = buttonOption(button);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return widthAround(button, QStyle::SE_PushButtonContents, labelWidth(button) + margin);
    }
    if (auto *box = qobject_cast<const QCheckBox *>(control))
        return widthAround(box, QStyle::SE_CheckBoxContents, labelWidth(box));
    if (auto *radio = qobject_cast<const QRadioButton *>(control))
        return widthAround(radio, QStyle::SE_RadioButtonContents, labelWidth(radio));
    if (auto *button = qobject_cast<const QToolButton *>(control))
        return button->sizeHint().width();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->wordWrap() || label->text().isEmpty() ? 0 : label->sizeHint().width();
    return 0;
}

class CaptionFit final : public QObject
{
public:
    explicit CaptionFit(QWidget *control) : QObject(control) { control->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Resize:
        case QEvent::Show:
            fit(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void fit(QWidget *control)
    {
        const int needed = neededWidth(control);
        if (needed <= control->width())
            return;
        const QRect before = control->geometry();
        control->resize(needed, control->height());
        if (qobject_cast<QAbstractButton *>(control))
            makeRoomBeside(control, before, needed - before.width());
    }

    // A widened button must not run into the buttons and boxes to its right in its row: those
    // it would touch move along, keeping their gap, and so do the ones after them. A neighbour
    // with room to spare stays where it was designed.
    static void makeRoomBeside(QWidget *control, const QRect &before, int growth)
    {
        if (!control->parentWidget())
            return;
        QList<QAbstractButton *> row;
        for (QAbstractButton *other :
             control->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly)) {
            const QRect place = other->geometry();
            if (other != control && place.top() < before.bottom() &&
                place.bottom() > before.top() && place.left() > before.right())
                row.append(other);
        }
        std::sort(row.begin(), row.end(),
                  [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        constexpr int SmallestGap = 2;
        int oldRight = before.right();
        int newRight = before.right() + growth;
        for (QAbstractButton *other : std::as_const(row)) {
            const QRect place = other->geometry();
            const int gap = place.left() - oldRight - 1;
            if (place.left() - newRight - 1 >= qMin(gap, SmallestGap))
                break;
            other->move(newRight + 1 + gap, place.top());
            oldRight = place.right();
            newRight = other->geometry().right();
        }
    }
};

} // namespace

void KeepCaptionWhole(QWidget *control)
{
    new CaptionFit(control);
}
