#pragma once

class QWidget;

// Shows a window without blocking, or brings it to the front when it is open already; a
// minimized window comes back as it was, maximized or not.
void ShowInFront(QWidget *window);
