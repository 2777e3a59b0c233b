#include "popupwindows.h"

#include "popupwindow.h"

#include <QRect>

PopupWindows::PopupWindows(QWebEngineProfile *profile, QObject *parent)
    : QObject(parent), m_profile(profile)
{}

PopupWindow *PopupWindows::open(QWidget *owner, const QRect &geometry)
{
    m_open.removeAll(nullptr);
    if (m_open.size() >= MaxOpen) {
        Q_EMIT blocked();
        return nullptr;
    }
    auto *popup = new PopupWindow(m_profile, this, owner);
    if (!geometry.isEmpty())
        popup->setGeometry(geometry);
    popup->setAttribute(Qt::WA_ShowWithoutActivating);
    popup->show();
    m_open.append(popup);
    return popup;
}
