#include "brandinfo.h"

#include "buildinfo.h"

namespace {
// Builds of the program for this brand advertise instead of linking to a site.
const QString AdvertisingBrand = QStringLiteral("Quentaro");
} // namespace

const QString BrandInfo::WelcomePage = QStringLiteral("qrc:/welcome.html");

BrandInfo ReadBrandInfo()
{
    BrandInfo brand;
    brand.ProductName = QString::fromUtf8(BuildInfo::ProductName);
    brand.CompanyName = QString::fromUtf8(BuildInfo::CompanyName);
    brand.WebSite = QString::fromUtf8(BuildInfo::WebSite);
    brand.VersionMajor = BuildInfo::VersionMajor;
    brand.VersionMinor = BuildInfo::VersionMinor;
    return brand;
}

QString BrandInfo::mainWindowTitle() const
{
    return ProductName + QStringLiteral(" by ") + CompanyName;
}

QString BrandInfo::visitCaption() const
{
    if (ProductName == AdvertisingBrand)
        return QStringLiteral("Advertise Here");
    return QStringLiteral("Visit ") + (WebSite.isEmpty() ? ProductName : WebSite);
}

QString BrandInfo::firstPage() const
{
    if (WebSite.isEmpty())
        return WelcomePage;
    return ProductName == AdvertisingBrand
               ? QStringLiteral("http://") + WebSite + QStringLiteral("/software/welcome.html")
               : WebSite;
}

QString BrandInfo::websitePage() const
{
    return WebSite.isEmpty() ? WelcomePage : WebSite;
}
