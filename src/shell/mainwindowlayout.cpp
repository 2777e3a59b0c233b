#include "mainwindowlayout.h"

#include "shell/designedgeometry.h"

#include <algorithm>
#include <cmath>

MainWindowLayout LayoutMainWindow(const MainWindowLayoutInput &input)
{
    const float w = std::max(input.width, Designed::MinimumWidth);
    const float h = std::max(input.height, Designed::MinimumHeight);

    MainWindowLayout layout;
    layout.frame3Height = std::abs(h - input.statusBarHeight - 500 - Designed::Frame3.top - 250);
    layout.lstPostsHeight = std::abs(layout.frame3Height - Designed::lstPosts.top - 200);
    layout.lstPosts2Height = std::abs(layout.frame3Height - Designed::lstPosts2.top - 200);
    layout.frame2Height = Designed::Frame1.top + Designed::Frame1.height + layout.frame3Height;
    layout.frame2Width = std::abs(w - Designed::Frame2.left - 240);
    layout.webBrowserWidth = std::abs(layout.frame2Width - 240);
    layout.webBrowserHeight = std::abs(layout.frame2Height - Designed::WebBrowser1.top - 1000);
    layout.panel1Width = Designed::Frame1.width;
    layout.panel2Width = std::abs(w - layout.panel1Width - 200 - 3000);
    layout.text5Width =
        std::abs(layout.frame2Width - Designed::Text5.left - Designed::Command3.width - 200);
    layout.command3Left = std::abs(layout.frame2Width - Designed::Command3.width - 100);
    layout.command1Width = std::abs(w - Designed::Command1.left - 250);
    layout.tabStrip2Height = h;
    return layout;
}
