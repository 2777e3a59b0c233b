#pragma once

#include <QFont>

// The font the windows were designed for, Verdana 8 pt, which the program's windows pass on to
// their controls. Where Verdana is missing the system's sans font stands in.
QFont DesignedFont();
