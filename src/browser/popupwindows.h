#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class PopupWindow;
class QRect;
class QWebEngineProfile;
class QWidget;

// The pop-up windows one page has open, and the pop-ups those opened in turn. At most MaxOpen
// are open at a time, so a page cannot flood the desktop with windows.
class PopupWindows final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxOpen = 20;

    PopupWindows(QWebEngineProfile *profile, QObject *parent);

    // A new pop-up window owned by owner, shown without taking the keyboard from the window
    // the user works in; null, and blocked() emitted, while MaxOpen are open.
    PopupWindow *open(QWidget *owner, const QRect &geometry);

Q_SIGNALS:
    void blocked();

private:
    QWebEngineProfile *m_profile;
    QList<QPointer<PopupWindow>> m_open;
};
