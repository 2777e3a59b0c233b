// The entry points of the program module (see programmodule.h).

#include "programbuildid.h"
#include "shell/program.h"

extern "C" Q_DECL_EXPORT const char *KelvadinProgramBuildId()
{
    return ProgramBuildId;
}

extern "C" Q_DECL_EXPORT ProgramModule *CreateKelvadinProgram(const BrandInfo &brand,
                                                              const DataLocation &location)
{
    return new Program(brand, location);
}
