#pragma once

class QWidget;

// A window's first moments on screen. Between being mapped and its first paint a window shows
// whatever the window system leaves there, black under many window managers; these keep that
// short and out of sight.

// Paints the window once off screen, so that its first paint on screen finds its style, fonts
// and pictures ready and takes a fraction of the time. For a window about to be shown.
void PaintOffScreen(QWidget *window);

// Has the window system fill the window with its background colour from the moment it is
// mapped until the window's own first paint, instead of leaving it black. Called before the
// window is first shown; on window systems other than X11, which show a window only once it
// has drawn, it does nothing.
void FillUntilFirstPaint(QWidget *window);
