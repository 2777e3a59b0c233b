#include "websitewindow.h"

#include "appearance/applyskin.h"
#include "appearance/replacelabels.h"
#include "appearance/setontop.h"
#include "browser/browserbuttons.h"
#include "browser/browsercomponent.h"
#include "widgets/captionfit.h"
#include "widgets/statuspanels.h"
#include "widgets/twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Where the controls sit as designed, in twips.
constexpr TwipsRect DesignedFrame{0, 0, 6375, 7215};
constexpr TwipsRect DesignedLabel5{120, 300, 1215, 255};
constexpr TwipsRect DesignedText1{540, 240, 4875, 315};
constexpr TwipsRect DesignedCommand3{5460, 240, 795, 315};
constexpr TwipsRect DesignedWebBrowser1{120, 1140, 6135, 5595};

} // namespace

WebsiteWindow::WebsiteWindow(const BrandInfo &brand, QWebEngineProfile *profile, QWidget *parent)
    : QWidget(parent, Qt::Window), m_brand(brand)
{
    setObjectName(QStringLiteral("frmWebsite"));
    // The window takes the main window's font.
    setAttribute(Qt::WA_WindowPropagation);
    buildControls(profile);
    load();
}

WebsiteWindow::~WebsiteWindow() = default;

void WebsiteWindow::buildControls(QWebEngineProfile *profile)
{
    const Twips twips = Twips::of(this);
    frmBrowser = new QGroupBox(QStringLiteral("Browser"), this);
    frmBrowser->setObjectName(QStringLiteral("frmBrowser"));
    twips.place(frmBrowser, DesignedFrame);

    Label5 = new QLabel(QStringLiteral("URL:"), frmBrowser);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setTextFormat(Qt::PlainText);
    twips.place(Label5, DesignedLabel5);
    KeepCaptionWhole(Label5);
    Text1 = new QLineEdit(frmBrowser);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Address"));
    twips.place(Text1, DesignedText1);
    Label5->setBuddy(Text1);

    const BrowserButtons buttons = MakeBrowserButtons(frmBrowser, {DesignedCommand3,
                                                                   {540, 600, 1000, 435},
                                                                   {1620, 600, 1000, 435},
                                                                   {2700, 600, 1000, 435},
                                                                   {3780, 600, 1000, 435}});
    Command3 = buttons.Command3;
    Command4 = buttons.Command4;
    Command5 = buttons.Command5;
    Command6 = buttons.Command6;
    Command7 = buttons.Command7;

    WebBrowser1 = new BrowserComponent(profile, frmBrowser);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->widget()->setObjectName(QStringLiteral("WebBrowser1View"));
    WebBrowser1->widget()->setAccessibleName(QStringLiteral("Web page"));
    twips.place(WebBrowser1->widget(), DesignedWebBrowser1);
    AddBrowserKeys(buttons, Text1, WebBrowser1->widget());

    StatusBar1 = new StatusPanels(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // Only labels in the frame are skinned: the template sits there.
    SkinLabel1 = std::make_unique<SkinLabelArray>(QStringLiteral("SkinLabel1"), frmBrowser);

    connect(Command3, &QPushButton::clicked, this, &WebsiteWindow::go);
    connect(Text1, &QLineEdit::returnPressed, this, &WebsiteWindow::go);
    // The history buttons ignore a failure: there may be no page in that direction.
    connect(Command4, &QPushButton::clicked, WebBrowser1, &BrowserComponent::GoBack);
    connect(Command5, &QPushButton::clicked, WebBrowser1, &BrowserComponent::GoForward);
    connect(Command6, &QPushButton::clicked, WebBrowser1, &BrowserComponent::Stop);
    connect(Command7, &QPushButton::clicked, WebBrowser1, &BrowserComponent::Refresh);
    connect(WebBrowser1, &BrowserComponent::StatusTextChange, this,
            [this](const QString &text) { StatusBar1->setPanelText(1, text); });
    connect(WebBrowser1, &BrowserComponent::PopupsBlocked, this,
            [this] { StatusBar1->setPanelText(1, QStringLiteral("Pop-ups blocked")); });
    connect(WebBrowser1, &BrowserComponent::DownloadComplete, this, [this] {
        Text1->setText(WebBrowser1->addressBoxText());
        setWindowTitle(WebBrowser1->LocationName());
    });
}

// The window's load: in front of every other window while it comes up, then, once it is shown,
// released so it stays in front but is not pinned there.
void WebsiteWindow::load()
{
    StatusBar1->addPanel();
    setWindowTitle(m_brand.WebSite.isEmpty() ? m_brand.ProductName : m_brand.WebSite);
    SetOnTop(this, true);
    if (m_brand.SkinningEnabled) {
        ReplaceLabels(this, {SkinLabel1.get()}, true);
        ApplySkin(this);
    }
    WebBrowser1->Navigate(m_brand.websitePage());
    setWindowState(windowState() | Qt::WindowMaximized);
    QMetaObject::invokeMethod(
        this, [this] { SetOnTop(this, false); }, Qt::QueuedConnection);
}

void WebsiteWindow::go()
{
    WebBrowser1->Navigate(Text1->text());
}

// The window is deleted once closed, but only after a script dialog of its page has stopped
// waiting: deleting the page under the wait would pull the ground from under it.
void WebsiteWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    WebBrowser1->endPageDialogs([this] { deleteLater(); });
    Q_EMIT closed();
}

void WebsiteWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

// Every size is taken as its absolute value, so a window made too small still gives positive
// sizes; the one position, Command3's left edge, follows the address box. The sizes are those
// of the window's inside, without its title bar, so the frame ends where the status bar begins.
void WebsiteWindow::applyLayout()
{
    const Twips twips = Twips::of(this);
    const float width = twips.fromPixels(this->width());
    const float height = twips.fromPixels(this->height());
    const float statusHeight = twips.fromPixels(StatusBar1->height());

    StatusBar1->setGeometry(0, this->height() - StatusBar1->sizeHint().height(), this->width(),
                            StatusBar1->sizeHint().height());
    StatusBar1->setPanelWidth(1, twips.toPixels(width / 2));
    const float frameHeight = std::abs(height - statusHeight);
    const float frameWidth = std::abs(width - 300);
    frmBrowser->resize(twips.toPixels(frameWidth), twips.toPixels(frameHeight));
    const float text1Width =
        std::abs(frameWidth - DesignedText1.left - 300 - DesignedCommand3.width);
    Text1->resize(twips.toPixels(text1Width), Text1->height());
    Command3->move(twips.toPixels(text1Width + DesignedText1.left + 100), Command3->y());
    WebBrowser1->widget()->resize(
        twips.toPixels(std::abs(frameWidth - DesignedWebBrowser1.left - 100)),
        twips.toPixels(std::abs(frameHeight - DesignedWebBrowser1.top - 800 - statusHeight)));
}
