#pragma once

#include <QPoint>

class QWebEngineView;

// Pointer input into a page shown by the real engine, as the user's mouse gives it.

// Moves the pointer over the page to the position.
void MovePointer(QWebEngineView *view, QPoint position);

// Clicks at the position once the page takes pointer input: a page that has just loaded drops
// input until its first frame is shown. The page's top left corner must belong to the page
// itself. False when the page never took input.
bool ClickInPage(QWebEngineView *view, QPoint position, int timeoutMs);
