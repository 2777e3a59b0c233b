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
    return static_cast<int>(std::lround(twips * m_dpi / TwipsPerInch));
}

float Twips::fromPixels(int pixels) const
{
    return static_cast<float>(pixels * TwipsPerInch / m_dpi);
}

QRect Twips::rect(const TwipsRect &designed) const
{
    return {toPixels(designed.left), toPixels(designed.top), toPixels(designed.width),
            toPixels(designed.height)};
}

void Twips::place(QWidget *widget, const TwipsRect &designed) const
{
    widget->setGeometry(rect(designed));
}
