#pragma once

#include <QPointer>
#include <QWebEngineView>

class PopupWindows;
class ProgramPage;
class QWebEngineProfile;

// The plain browser window a page opens as a pop-up: it shows the page on the same profile,
// follows the page's title and its requests to move or close, and is deleted when closed.
class PopupWindow final : public QWebEngineView
{
    Q_OBJECT

public:
    // windows counts this window among the page's pop-ups, and the ones it opens too.
    PopupWindow(QWebEngineProfile *profile, PopupWindows *windows, QWidget *owner);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ProgramPage *m_page;
    QPointer<PopupWindows> m_windows;
};
