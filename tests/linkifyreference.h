#pragma once

#include <QString>

// The conversion written step by step: 1-based positions, and the whole text rebuilt for every
// link. Slow, but easy to check line by line against the description of the two passes; the
// tests and the benchmark compare LinkifyText with it.
QString LinkifyReference(QString text, const QString &linkOpen01, const QString &linkOpen02,
                         const QString &linkClose01, const QString &mailCall01);
