/*
 * Converts twips, 1440 to the inch, to and from pixels using a widget's horizontal logical DPI,
 * and places widgets by rectangles given in twips.
 */
#include "twips.h"

#include <QWidget>

#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
}

Twips Twips::of(const QWidget *widget)
{
    return Twips(widget->logicalDpiX());
}

int Twips::toPixels(double twips) const
{
    // At 96 DPI, 1000 twips is 66.67 pixels, which lround makes 67 rather than truncating to 66.
    return static_cast<int>(std::lround(twips * m_dpi / TwipsPerInch));
}

float Twips::fromPixels(int pixels) const
{
    return static_cast<float>(pixels * TwipsPerInch / m_dpi);
}

QRect Twips::rect(double left, double top, double width, double height) const
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

void Twips::place(QWidget *widget, double left, double top, double width, double height) const
{
    widget->setGeometry(rect(left, top, width, height));
}
