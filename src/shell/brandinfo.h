#pragma once

#include <QString>

// The program's brand strings, read from the build's version information.
struct BrandInfo
{
    QString ProductName;
    QString CompanyName;
    QString WebSite; // a bare host name, no scheme
    int VersionMajor = 0;
    int VersionMinor = 0;
    // Off until the skin exists.
    bool SkinningEnabled = false;

    QString mainWindowTitle() const;
    QString visitCaption() const;
    // The page the main browser opens at start-up.
    QString firstPage() const;
};

BrandInfo ReadBrandInfo();
