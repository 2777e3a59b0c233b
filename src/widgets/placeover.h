#pragma once

#include <QRect>

class QWidget;

// Where a window opens: over the window the user works in, centred on it, and wholly inside
// the available area of that window's screen; a window larger than that area is shrunk to it.
// All rectangles are frames (title bar and borders included), in global coordinates.
QRect PlaceOver(const QRect &window, const QRect &over, const QRect &available);

// Moves (and, where it does not fit, shrinks) a window that is about to be shown so that it
// opens over another one, on that one's screen. Without a window to open over, the window is
// centred on its own screen.
void PlaceOver(QWidget *window, const QWidget *over);
