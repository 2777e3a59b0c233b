#pragma once

#include <QIcon>

// The program's icon in every size it is drawn in, the same picture the desktop entry shows.
QIcon ProgramIcon();
