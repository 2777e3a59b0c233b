#pragma once

class QWidget;

// Moves a window into the band of windows kept above the others, or out of it, without
// moving or resizing it; a visible window stays visible.
void SetOnTop(QWidget *window, bool onTop);
