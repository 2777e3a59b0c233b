#pragma once

class QWidget;

// Keeps a control at least as wide as its caption needs in its current font and style, so a
// designed width made for a narrower font never cuts the caption. The control keeps its
// position and grows to the right; it follows later changes of font, style or caption.
// Buttons, check boxes, radio buttons and single-line labels are fitted; other controls are
// left alone.
void KeepCaptionWhole(QWidget *control);
