#pragma once

#include <QString>

// Turns every web address beginning with "http://" and every word containing "@" into a link
// written with the given template pieces; all other text is kept as it is.
QString LinkifyText(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                    const QString &linkClose01, const QString &mailCall01);
