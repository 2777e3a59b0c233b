#pragma once

class QWidget;
struct BrandInfo;

// What the splash window's load does once it is on screen: the main window counts as open, the
// splash is kept for shutdown, and with skinning on the splash wears the program's skin and the
// skin engine is attached and started (a failing engine is ignored).
void SetUpSplashWindow(QWidget *splash, const BrandInfo &brand);
