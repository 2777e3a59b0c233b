#pragma once

#include <QString>

// The program's brand strings, read from the build's version information.
struct BrandInfo
{
    QString ProductName;
    QString CompanyName;
    QString WebSite; // a bare host name, no scheme; empty when the build names no site
    int VersionMajor = 0;
    int VersionMinor = 0;
    // Every window skins itself when this is on.
    bool SkinningEnabled = true;

    // The program's own first page, shown where the build names no web site.
    static const QString WelcomePage;

    QString mainWindowTitle() const;
    QString visitCaption() const;
    // The page the main browser opens at start-up.
    QString firstPage() const;
    // The page the separate browser window opens: the web site, or the welcome page.
    QString websitePage() const;
};

BrandInfo ReadBrandInfo();
