#include "aboutwindow.h"

#include "appearance/applyskin.h"
#include "appearance/programicon.h"
#include "appearance/replacelabels.h"
#include "widgets/namedcontrols.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>

namespace {

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(name, text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

SkinLabel *value(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = named(new SkinLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

AboutWindow::AboutWindow(const BrandInfo &brand, QWidget *parent)
    : QWidget(parent, Qt::Window), SkinLabel1(QStringLiteral("SkinLabel1"), this)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + brand.ProductName);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(ProgramIcon().pixmap(64, 64));
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFixedSize(96, 96);
    Picture1->setAccessibleName(brand.ProductName + QStringLiteral(" icon"));

    Label1 = value(QStringLiteral("Label1"), brand.ProductName, this);
    QFont title = Label1->font();
    title.setPointSizeF(title.pointSizeF() * 1.8);
    title.setBold(true);
    Label1->setFont(title);

    lblVersionCaption =
        caption(QStringLiteral("lblVersionCaption"), QStringLiteral("Version:"), this);
    lblCompanyCaption =
        caption(QStringLiteral("lblCompanyCaption"), QStringLiteral("Owned By:"), this);
    lblWebsiteCaption =
        caption(QStringLiteral("lblWebsiteCaption"), QStringLiteral("Website:"), this);
    lblVersion =
        value(QStringLiteral("lblVersion"),
              QStringLiteral("%1.%2").arg(brand.VersionMajor).arg(brand.VersionMinor), this);
    lblCompany = value(QStringLiteral("lblCompany"), brand.CompanyName, this);
    lblWebsite = value(QStringLiteral("lblWebsite"), brand.WebSite, this);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(20, 20, 28, 20);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);
    grid->addWidget(Picture1, 0, 0, 4, 1, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(lblVersionCaption, 1, 1);
    grid->addWidget(lblVersion, 1, 2);
    grid->addWidget(lblCompanyCaption, 2, 1);
    grid->addWidget(lblCompany, 2, 2);
    grid->addWidget(lblWebsiteCaption, 3, 1);
    grid->addWidget(lblWebsite, 3, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    // Below everything else, so the window's own rows stay where they are.
    cmdClose = named(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("cmdClose"));
    grid->addWidget(cmdClose, 5, 2, Qt::AlignRight);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // A build that names no web site has none to show.
    const bool hasWebSite = !brand.WebSite.isEmpty();
    lblWebsiteCaption->setVisible(hasWebSite);
    lblWebsite->setVisible(hasWebSite);

    if (brand.SkinningEnabled) {
        ReplaceLabels(this, {&SkinLabel1}, false);
        ApplySkin(this);
    }

    auto *close = new QShortcut(QKeySequence::Cancel, this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}
