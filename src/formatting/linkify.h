#pragma once

#include <QString>

// Turns every web address beginning with "http://" or "https://" and every e-mail address into a
// link written with the given template pieces; all other text, including the punctuation and line
// breaks around an address, is kept as it is.
QString LinkifyText(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                    const QString &linkClose01, const QString &mailCall01);
