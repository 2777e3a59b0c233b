#include "splashwindow.h"

#include "appearance/programicon.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {
constexpr QSize PictureSize(460, 190);
constexpr int TextHeight = 44;

// The splash picture: the program's icon and name on the skin's blue.
QPixmap splashPicture(const BrandInfo &brand, qreal pixelRatio)
{
    QPixmap picture(PictureSize * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    QLinearGradient background(0, 0, PictureSize.width(), PictureSize.height());
    background.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    background.setColorAt(1, QColor(0x1c, 0x45, 0x73));
    painter.fillRect(QRect(QPoint(0, 0), PictureSize), background);

    const QRect icon(36, (PictureSize.height() - 96) / 2, 96, 96);
    painter.setBrush(QColor(255, 255, 255, 36));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(icon.adjusted(-10, -10, 10, 10), 18, 18);
    painter.drawPixmap(icon, ProgramIcon().pixmap(icon.size(), pixelRatio));

    painter.setPen(Qt::white);
    QFont name = QGuiApplication::font();
    name.setPixelSize(40);
    name.setBold(true);
    painter.setFont(name);
    const QRect text(icon.right() + 34, icon.top() - 2, PictureSize.width() - icon.right() - 50,
                     56);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, brand.ProductName);

    QFont detail = QGuiApplication::font();
    detail.setPixelSize(14);
    painter.setFont(detail);
    painter.drawText(
        text.translated(0, 54), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Version %1.%2").arg(brand.VersionMajor).arg(brand.VersionMinor));
    painter.drawText(text.translated(0, 76), Qt::AlignLeft | Qt::AlignVCenter, brand.CompanyName);
    return picture;
}
} // namespace

SplashWindow::SplashWindow(const BrandInfo &brand, std::chrono::milliseconds showTime,
                           QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(brand.ProductName);
    setFixedSize(PictureSize.width(), PictureSize.height() + TextHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(splashPicture(brand, devicePixelRatioF()));
    Image1->setGeometry(QRect(QPoint(0, 0), PictureSize));

    Label3 = new QLabel(QStringLiteral("Write your message once, post it on every forum."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setGeometry(0, PictureSize.height(), PictureSize.width(), TextHeight);

    Timer2.setParent(this);
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setSingleShot(true);
    Timer2.setInterval(showTime);
    connect(&Timer2, &QTimer::timeout, this, &SplashWindow::handleTimeUp);

    m_handOverLimit.setSingleShot(true);
    m_handOverLimit.setInterval(HandOverLimit);
    connect(&m_handOverLimit, &QTimer::timeout, this, &QWidget::hide);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The window is on screen now: the rest of the start-up follows it.
    if (!m_loadStarted) {
        m_loadStarted = true;
        QMetaObject::invokeMethod(this, &SplashWindow::load, Qt::QueuedConnection);
    }
}

void SplashWindow::load()
{
    Q_EMIT loaded();
    Timer2.start();
}

void SplashWindow::handleTimeUp()
{
    Q_EMIT timeUp();
}

void SplashWindow::handOverTo(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows) {
        if (QWindow *handle = window->windowHandle()) {
            m_unpainted.append(handle);
            handle->installEventFilter(this);
        }
    }
    if (m_unpainted.isEmpty()) {
        hide();
        return;
    }
    // The windows just shown must not cover the splash while it waits for them.
    raise();
    m_handOverLimit.start();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (event->type() == QEvent::Expose && window && window->isExposed()) {
        // The window paints while it handles the exposure; the splash goes after that.
        window->removeEventFilter(this);
        QMetaObject::invokeMethod(
            this, [this, handle = QPointer<QWindow>(window)] { windowPainted(handle); },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::windowPainted(QWindow *window)
{
    m_unpainted.removeAll(window);
    m_unpainted.removeAll(nullptr);
    if (m_unpainted.isEmpty() && isVisible()) {
        m_handOverLimit.stop();
        hide();
    }
}
