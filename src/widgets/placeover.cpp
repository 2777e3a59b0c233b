#include "placeover.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// The margins a window manager adds around a window's client area: taken from a window that is
// shown, since one about to be shown has none yet.
QMargins frameMargins(const QWidget *shown)
{
    if (!shown || !shown->isVisible())
        return {};
    const QRect frame = shown->frameGeometry();
    const QRect client = shown->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}
} // namespace

QRect PlaceOver(const QRect &window, const QRect &over, const QRect &available)
{
    QRect placed(QPoint(), window.size().boundedTo(available.size()));
    placed.moveCenter(over.isValid() ? over.center() : available.center());
    placed.moveLeft(
        std::clamp(placed.left(), available.left(), available.right() - placed.width() + 1));
    placed.moveTop(
        std::clamp(placed.top(), available.top(), available.bottom() - placed.height() + 1));
    return placed;
}

void PlaceOver(QWidget *window, const QWidget *over)
{
    // A window that has not been given a size takes the one its layout asks for when shown.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QWidget *anchor = over && over->isVisible() ? over->window() : nullptr;
    const QScreen *screen = anchor ? anchor->screen() : window->screen();
    const QMargins margins = frameMargins(anchor);
    const QRect frame = QRect(QPoint(), window->size()).marginsAdded(margins);
    const QRect placed =
        PlaceOver(frame, anchor ? anchor->frameGeometry() : QRect(), screen->availableGeometry());
    const QRect client = placed.marginsRemoved(margins);
    if (client.size() != window->size()) {
        window->setMinimumSize(window->minimumSize().boundedTo(client.size()));
        window->resize(client.size());
    }
    window->move(placed.topLeft());
}
