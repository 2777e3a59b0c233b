#include "popupwindow.h"

#include "pagepermissions.h"

#include <QWebEnginePage>

PopupWindow::PopupWindow(QWebEngineProfile *profile, QWidget *owner)
    : QWebEngineView(profile, owner)
{
    // A separate top-level window, but owned by the window that opened it.
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    DenyPermissionRequests(page());
    connect(page(), &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(page(), &QWebEnginePage::geometryChangeRequested, this,
            [this](const QRect &geometry) { setGeometry(geometry); });
}

QWebEngineView *PopupWindow::createWindow(QWebEnginePage::WebWindowType)
{
    // Owned by the program's window too, so closing this pop-up leaves the ones it opened.
    auto *popup = new PopupWindow(page()->profile(), parentWidget());
    popup->show();
    return popup;
}
