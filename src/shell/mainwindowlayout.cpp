#include "mainwindowlayout.h"

#include <algorithm>
#include <cmath>

MainWindowLayout LayoutMainWindow(const MainWindowLayoutInput &input)
{
    using namespace DesignedGeometry;
    const float w = std::max(input.width, MinimumWidth);
    const float h = std::max(input.height, MinimumHeight);

    MainWindowLayout layout;
    layout.frame3Height = std::abs(h - input.statusBarHeight - 500 - Frame3Top - 250);
    layout.lstPostsHeight = std::abs(layout.frame3Height - LstPostsTop - 200);
    layout.lstPosts2Height = std::abs(layout.frame3Height - LstPosts2Top - 200);
    layout.frame2Height = Frame1Top + Frame1Height + layout.frame3Height;
    layout.frame2Width = std::abs(w - Frame2Left - 240);
    layout.webBrowserWidth = std::abs(layout.frame2Width - 240);
    layout.webBrowserHeight = std::abs(layout.frame2Height - WebBrowserTop - 1000);
    layout.panelWidths[0] = Frame1Width;
    layout.panelWidths[1] = std::abs(w - layout.panelWidths[0] - 200 - 3000);
    const float panel2Left = layout.panelWidths[0];
    layout.panelWidths[2] = std::abs(w - layout.panelWidths[1] - panel2Left);
    layout.text5Width = std::abs(layout.frame2Width - Text5Left - Command3Width - 200);
    layout.command3Left = std::abs(layout.frame2Width - Command3Width - 100);
    layout.command1Width = std::abs(w - Command1Left - 250);
    layout.tabStrip2Height = h;
    return layout;
}
