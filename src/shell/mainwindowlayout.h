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
    float panelWidths[3] = {0, 0, 0};
    float text5Width = 0;
    float command3Left = 0;
    float command1Width = 0;
    float tabStrip2Height = 0;
};

// Designed positions and sizes the layout reads (twips).
namespace DesignedGeometry {
inline constexpr float Frame1Top = 900, Frame1Width = 3735, Frame1Height = 4095;
inline constexpr float Frame2Left = 3840;
inline constexpr float Frame3Top = 5400;
inline constexpr float LstPostsTop = 1500, LstPosts2Top = 1380;
inline constexpr float WebBrowserTop = 1140;
inline constexpr float Text5Left = 540, Command3Width = 795;
inline constexpr float Command1Left = 8040;
inline constexpr float MinimumWidth = 7000, MinimumHeight = 5000;
} // namespace DesignedGeometry

// The panels of the status bar sit side by side from its left edge, so panel 2 starts
// where panel 1 ends.
MainWindowLayout LayoutMainWindow(const MainWindowLayoutInput &input);
