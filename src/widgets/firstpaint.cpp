#include "firstpaint.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {
xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Takes the fill away again after the window's first paint: from then on the window repaints
// exposed parts from its own copy, and a fill would only flash before each repaint.
class FillRemover final : public QObject
{
public:
    FillRemover(QWindow *window, xcb_connection_t *connection)
        : QObject(window), m_connection(connection), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window->isExposed()) {
            watched->removeEventFilter(this);
            // The window paints while it handles this exposure; the fill goes after that.
            QMetaObject::invokeMethod(this, &FillRemover::removeFill, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void removeFill()
    {
        const uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(m_connection, static_cast<xcb_window_t>(m_window->winId()),
                                     XCB_CW_BACK_PIXMAP, &none);
        xcb_flush(m_connection);
        deleteLater();
    }

    xcb_connection_t *m_connection;
    QWindow *m_window;
};
} // namespace

void PaintOffScreen(QWidget *window)
{
    window->grab();
}

void FillUntilFirstPaint(QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return;
    window->winId();
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    // A true-colour visual, as X servers use today: the pixel is the colour's 0xAARRGGBB value,
    // its alpha byte dropped where the window has no alpha.
    const uint32_t pixel = window->palette().color(QPalette::Window).rgba();
    xcb_change_window_attributes(connection, static_cast<xcb_window_t>(handle->winId()),
                                 XCB_CW_BACK_PIXEL, &pixel);
    new FillRemover(handle, connection);
}
