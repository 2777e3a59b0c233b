#pragma once

#include "widgets/twipsrect.h"

#include <QRect>

class QWidget;

// Converts the designed positions and sizes, kept in twips, to pixels of a screen.
class Twips final
{
public:
    explicit Twips(int logicalDpi) : m_dpi(logicalDpi) {}
    static Twips of(const QWidget *widget);

    int toPixels(double twips) const;
    float fromPixels(int pixels) const;
    QRect rect(const TwipsRect &designed) const;
    // Places a widget at its designed position and size within its parent.
    void place(QWidget *widget, const TwipsRect &designed) const;

private:
    int m_dpi;
};
