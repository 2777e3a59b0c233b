#include "helpwindow.h"

#include "appearance/applyskin.h"
#include "appearance/rtfreader.h"
#include "appearance/setontop.h"
#include "common/settingsstore.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString ShowHelpKey = QStringLiteral("showHelp");
// The help file is read whole; a larger file is not a help file.
constexpr qint64 MaxHelpFileBytes = 64 * 1024 * 1024;
constexpr QSize DefaultSize(640, 720);
} // namespace

HelpWindow::HelpWindow(SettingsStore *settings, bool skinningEnabled, QWidget *parent)
    : QWidget(parent, Qt::Window), m_settings(settings), m_skinningEnabled(skinningEnabled),
      m_openLink([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Readme/Help"));
    resize(DefaultSize);

    rtf1 = new QTextBrowser(this);
    rtf1->setObjectName(QStringLiteral("rtf1"));
    rtf1->setAccessibleName(QStringLiteral("Help text"));
    // Links are followed by the program, never by the viewer, which would load their target.
    rtf1->setOpenLinks(false);
    rtf1->setOpenExternalLinks(false);
    // The help text keeps its own colours: black on white unless the file says otherwise.
    QPalette paper = rtf1->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    rtf1->setPalette(paper);
    rtf1->document()->setDocumentMargin(16);
    connect(rtf1, &QTextBrowser::anchorClicked, this, &HelpWindow::handleAnchorClicked);

    Check1 = new QCheckBox(QStringLiteral("Show at Startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    connect(Check1, &QCheckBox::clicked, this, &HelpWindow::handleCheck1Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rtf1, 1);
    layout->addWidget(Check1);

    auto *close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

bool HelpWindow::LoadHelp(const QString &helpFilePath)
{
    if (m_skinningEnabled)
        ApplySkin(this);
    QFile file(helpFilePath);
    if (helpFilePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        hide();
        return false;
    }
    ReadRtf(file.read(MaxHelpFileBytes), rtf1->document());
    rtf1->moveCursor(QTextCursor::Start);
    SetOnTop(this, true);
    Check1->setChecked(showsAtStartUp(*m_settings));
    rtf1->setFocus();
    return true;
}

void HelpWindow::handleCheck1Click()
{
    m_settings->setValue(SettingsStore::SettingsSection, ShowHelpKey,
                         Check1->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_settings->sync();
}

bool HelpWindow::showsAtStartUp(const SettingsStore &settings)
{
    return settings.value(SettingsStore::SettingsSection, ShowHelpKey, QStringLiteral("1")) ==
           QLatin1String("1");
}

bool HelpWindow::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

void HelpWindow::handleAnchorClicked(const QUrl &url)
{
    if (isOpenableLink(url))
        m_openLink(url);
}
