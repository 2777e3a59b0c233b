#pragma once

#include "appearance/skinlabel.h"
#include "common/brandinfo.h"

#include <QWidget>

#include <memory>

class BrowserComponent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineProfile;
class StatusPanels;

// frmWebsite: the separate browser window, opened on the brand's web site (or the program's
// welcome page). It takes part in nothing else: its pages may open pop-ups, and it may outlive
// the main window, in which case closing it ends the program.
class WebsiteWindow final : public QWidget
{
    Q_OBJECT

public:
    WebsiteWindow(const BrandInfo &brand, QWebEngineProfile *profile, QWidget *parent = nullptr);
    ~WebsiteWindow() override;

Q_SIGNALS:
    // The user closed the window; it is deleted soon after.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls(QWebEngineProfile *profile);
    void load();
    void applyLayout();
    void go();

    BrandInfo m_brand;

    QGroupBox *frmBrowser = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    BrowserComponent *WebBrowser1 = nullptr;
    StatusPanels *StatusBar1 = nullptr;
    std::unique_ptr<SkinLabelArray> SkinLabel1;
};
