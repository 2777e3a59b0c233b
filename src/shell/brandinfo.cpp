#include "brandinfo.h"

#include "buildinfo.h"

namespace {
// Builds of the program for this brand advertise instead of linking to a site.
const QString AdvertisingBrand = QStringLiteral("Quentaro");
} // namespace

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
    return ProductName == AdvertisingBrand ? QStringLiteral("Advertise Here")
                                           : QStringLiteral("Visit ") + WebSite;
}

QString BrandInfo::firstPage() const
{
    return ProductName == AdvertisingBrand
               ? QStringLiteral("http://") + WebSite + QStringLiteral("/software/welcome.html")
               : WebSite;
}
