#pragma once

#include <QString>
#include <QStyle>

class QLabel;
class QToolButton;
class QWidget;

// Controls are found by their names, in the program and in its tests: each is made with its
// object name set.

template <typename Widget> Widget *named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A label that shows its caption as plain text, never as markup, and wide enough for it.
QLabel *plainLabel(const QString &name, const QString &caption, QWidget *parent);

// A button with a picture from the style above its caption, wide enough for it.
QToolButton *pictureButton(const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                           QWidget *parent);
