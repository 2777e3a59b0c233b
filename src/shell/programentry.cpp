// The entry point of the program module (see programmodule.h).

#include "shell/program.h"

extern "C" Q_DECL_EXPORT ProgramModule *CreateKelvadinProgram(const BrandInfo &brand,
                                                              const DataLocation &location)
{
    return new Program(brand, location);
}
