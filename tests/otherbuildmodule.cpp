// A program module of another build: the executable's entry points with an id of its own. The
// executable must refuse it before it makes a program from it.

#include "shell/programmodule.h"

#include <cstdlib>

extern "C" [[gnu::visibility("default")]] const char *KelvadinProgramBuildId()
{
    return "0.9.0-otherbuild";
}

extern "C" [[gnu::visibility("default")]] ProgramModule *CreateKelvadinProgram(const BrandInfo &,
                                                                               const DataLocation &)
{
    std::abort();
}
