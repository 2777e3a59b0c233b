#pragma once

#include "formatting/markuptemplate.h"

#include <QString>

// The conversion written the plain way: first every web address of the text is found, then every
// e-mail address between them, each by going through the rules one at a time, and the output is
// put together at the end. Slow, but easy to check line by line against the rules; the tests and
// the benchmark compare LinkifyText with it.
QString LinkifyReference(const QString &text, const QString &linkOpen01, const QString &linkOpen02,
                         const QString &linkClose01, const QString &mailCall01);

// The same with a template, whose e-mail form, when any of its pieces is set, writes the e-mail
// links.
QString LinkifyReference(const QString &text, const MarkupTemplate &markup);
