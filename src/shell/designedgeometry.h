#pragma once

#include "widgets/twipsrect.h"

// Where the main window's controls sit as designed. The resize layout changes some sizes and
// two left edges from these; every other position stays as it is here.
namespace Designed {
inline constexpr float ClientWidth = 11145, ClientHeight = 8985;
inline constexpr float MinimumWidth = 7000, MinimumHeight = 5000;

// On the window.
inline constexpr TwipsRect cmdMessage{60, 60, 1600, 800};
inline constexpr TwipsRect Label2{1740, 540, 255, 255};
inline constexpr TwipsRect cmbConvert{2100, 480, 1635, 315};
inline constexpr TwipsRect cmdPreview{3840, 60, 800, 800};
inline constexpr TwipsRect cmdCopy{4680, 60, 800, 800};
inline constexpr TwipsRect cmdSave{5520, 60, 800, 800};
inline constexpr TwipsRect cmdLoad{6360, 60, 800, 800};
inline constexpr TwipsRect cmdOptions{7200, 60, 800, 800};
inline constexpr TwipsRect Command1{8040, 60, 2115, 795};
inline constexpr TwipsRect Frame1{60, 900, 3735, 4095};
inline constexpr TwipsRect Frame2{3840, 900, 6375, 7395};
inline constexpr TwipsRect TabStrip2{60, 5040, 3735, 4815};
inline constexpr TwipsRect Frame4{180, 5460, 3615, 4335};
inline constexpr TwipsRect Frame3{180, 5400, 3615, 4335};

// In Frame1, the message editor.
inline constexpr TwipsRect lblSubject{120, 315, 780, 255};
inline constexpr TwipsRect txtSubject{900, 300, 1995, 285};
inline constexpr TwipsRect cmdPaste0{2940, 300, 675, 315};
inline constexpr TwipsRect lblMessage{120, 660, 1500, 255};
inline constexpr TwipsRect txtMessage{120, 900, 3495, 1695};
inline constexpr TwipsRect cmdPaste3{120, 2640, 3495, 375};

// In Frame4, the forums page.
inline constexpr TwipsRect cmdAdd2{60, 240, 1695, 375};
inline constexpr TwipsRect cmdDel2{1860, 240, 1695, 375};
inline constexpr TwipsRect lblUsername{60, 690, 1000, 255};
inline constexpr TwipsRect txtUsername{1080, 660, 1755, 315};
inline constexpr TwipsRect cmdPaste1{2880, 660, 675, 315};
inline constexpr TwipsRect lblPassword{60, 1035, 1000, 255};
inline constexpr TwipsRect txtPassword{1080, 1020, 1755, 285};
inline constexpr TwipsRect cmdPaste2{2880, 1020, 675, 315};
inline constexpr TwipsRect lstPosts2{60, 1380, 3435, 1425};

// In Frame3, the watched posts page.
inline constexpr TwipsRect cmdAdd{60, 240, 1695, 495};
inline constexpr TwipsRect cmdDel{1800, 240, 1695, 495};
inline constexpr TwipsRect TabStrip1{60, 780, 3495, 315};
inline constexpr TwipsRect cmdReplies{60, 1140, 3435, 315};
inline constexpr TwipsRect lstPosts{60, 1500, 3435, 1620};
inline constexpr TwipsRect lstNew{60, 1500, 3435, 1230};

// In Frame2, the browser pane.
inline constexpr TwipsRect Label5{120, 300, 1215, 315};
inline constexpr TwipsRect Text5{540, 240, 4875, 315};
inline constexpr TwipsRect Command3{5460, 240, 795, 375};
inline constexpr TwipsRect Command4{540, 600, 855, 435};
inline constexpr TwipsRect Command5{1440, 600, 855, 435};
inline constexpr TwipsRect Command6{2340, 600, 795, 435};
inline constexpr TwipsRect Command7{3180, 600, 855, 435};
inline constexpr TwipsRect Check1{4140, 780, 1635, 255};
inline constexpr TwipsRect WebBrowser1{120, 1140, 6135, 5595};
} // namespace Designed
