#pragma once

// The resize layout of the main window. All values are twips. Only sizes and two left
// edges change; every other position keeps its designed value.
struct MainWindowLayoutInput
{
    float width = 0;  // outer width of the window
    float height = 0; // outer height of the window
    float statusBarHeight = 0;
};

struct MainWindowLayout
{
    float frame3Height = 0;   // also Frame4
    float lstPostsHeight = 0; // also lstNew
    float lstPosts2Height = 0;
    float frame2Width = 0;
    float frame2Height = 0;
    float webBrowserWidth = 0;
    float webBrowserHeight = 0;
    float panel1Width = 0;
    float panel2Width = 0;
    float text5Width = 0;
    float command3Left = 0;
    float command1Width = 0;
    float tabStrip2Height = 0;
};

// Panel 3 takes what the status bar has left after panels 1 and 2; the status bar works that
// out itself, as only it knows where panel 3 starts.
MainWindowLayout LayoutMainWindow(const MainWindowLayoutInput &input);
