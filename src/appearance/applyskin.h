#pragma once

class QWidget;

// Skins one window with the program's skin: the colour pass over its controls (buttons;
// line and text edits, combo boxes and list views; picture labels), then the skin's style
// sheet and palette on the window. Without a skin the window stays as it is and works, and
// the result is false. The web page and the help text keep their own colours.
bool ApplySkin(QWidget *window);
