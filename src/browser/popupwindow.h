#pragma once

#include <QWebEngineView>

class QWebEngineProfile;

// The plain browser window a page opens as a pop-up: it shows the page on the same profile,
// follows the page's title and its requests to move or close, and is deleted when closed.
class PopupWindow final : public QWebEngineView
{
    Q_OBJECT

public:
    PopupWindow(QWebEngineProfile *profile, QWidget *owner);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
};
