#pragma once

#include "widgets/twipsrect.h"

class QLineEdit;
class QPushButton;
class QWidget;

// The five buttons of a browser pane, each with its caption, tool tip and small picture:
// Command3 "Go", Command4 "Back", Command5 "Forward", Command6 "Stop", Command7 "Refresh".
struct BrowserButtons
{
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
};

// Where a pane places its buttons, in twips.
struct BrowserButtonPlaces
{
    TwipsRect go, back, forward, stop, refresh;
};

// Makes the buttons in the parent at their designed places. A button whose caption would not
// fit beside its picture is widened: the designed widths were made for a narrower font than
// most systems have.
BrowserButtons MakeBrowserButtons(QWidget *parent, const BrowserButtonPlaces &places);

// The pane's keys, anywhere in its window and also while the page has the focus: Alt+Left
// Back, Alt+Right Forward, F5 Refresh, Ctrl+L selects the address box. Escape stops the load
// only while the focus is outside the page, so that the page's own editors keep Escape.
void AddBrowserKeys(const BrowserButtons &buttons, QLineEdit *address, QWidget *pageView);
