#pragma once

#include "appearance/helplinkscheme.h"

// The web engine takes the program's own link schemes only before the application object is
// made. A test that builds the program's windows registers them first, as the program does.
inline void RegisterProgramSchemes()
{
    HelpLinkScheme::registerScheme();
}
