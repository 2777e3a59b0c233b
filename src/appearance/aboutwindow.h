#pragma once

#include "appearance/skinlabel.h"
#include "common/brandinfo.h"

#include <QWidget>

class QLabel;
class QPushButton;

// frmAbout: the product, its owner, its version and its web site, from the build's version
// information. The web site row is left out when the build names no site. Close or Escape
// closes it.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit AboutWindow(const BrandInfo &brand, QWidget *parent = nullptr);

private:
    QLabel *Picture1 = nullptr;
    QLabel *lblVersionCaption = nullptr;
    QLabel *lblCompanyCaption = nullptr;
    QLabel *lblWebsiteCaption = nullptr;
    SkinLabel *Label1 = nullptr;
    SkinLabel *lblVersion = nullptr;
    SkinLabel *lblCompany = nullptr;
    SkinLabel *lblWebsite = nullptr;
    QPushButton *cmdClose = nullptr;
    SkinLabelArray SkinLabel1;
};
