#pragma once

#include <QList>

class QWidget;
class SkinLabelArray;

// Gives every plain text label of the window a skinned copy (SkinLabel) in the label's own
// container, with the same place, size, font, text and visibility. With the container test
// a label is copied into the first array whose template sits in the label's container, and a
// label in any other container stays plain; without it the first array takes every label.
// Labels showing a picture and labels that are already skinned are left alone.
void ReplaceLabels(QWidget *window, const QList<SkinLabelArray *> &templates, bool containerTest);
