#include "popupwindow.h"

#include "popupwindows.h"
#include "programpage.h"

#include <QCloseEvent>
#include <QRect>

PopupWindow::PopupWindow(QWebEngineProfile *profile, PopupWindows *windows, QWidget *owner)
    : QWebEngineView(owner), m_page(new ProgramPage(profile, this, this)), m_windows(windows)
{
    // A separate top-level window, but owned by the window that opened it.
    setWindowFlag(Qt::Window);
    setPage(m_page);
    resize(800, 600);
    connect(m_page, &QWebEnginePage::titleChanged, this, &QWidget::setWindowTitle);
    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(m_page, &QWebEnginePage::geometryChangeRequested, this,
            [this](const QRect &geometry) { setGeometry(geometry); });
}

QWebEngineView *PopupWindow::createWindow(QWebEnginePage::WebWindowType)
{
    // Owned by the program's window too, so closing this pop-up leaves the ones it opened.
    return m_windows ? m_windows->open(parentWidget(), QRect()) : nullptr;
}

// Deleted only once no dialog of its page waits, which a deletion under the wait would break.
void PopupWindow::closeEvent(QCloseEvent *event)
{
    QWebEngineView::closeEvent(event);
    m_page->endDialogs([this] { deleteLater(); });
}
