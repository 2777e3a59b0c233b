#pragma once

class QWidget;
struct BrandInfo;
struct DataLocation;

// The program behind its splash. The executable shows the splash without the web engine and
// loads the rest, which needs the engine, from a module afterwards, so the first window comes
// up at once. This is all the executable knows of the module.
class ProgramModule
{
public:
    virtual ~ProgramModule() = default;

    // The splash is on screen: the skin is set up on it and the program is built behind it.
    // False when start-up failed; the user has been told.
    virtual bool load(QWidget *splash) = 0;
    // The splash's time is up: the main window comes up.
    virtual void handOver() = 0;
    // Another start of the program on the same data folder asked for this one.
    virtual void bringToFront() = 0;
};

// The module's one entry point, looked up by this name.
using CreateProgramModuleFunction = ProgramModule *(*)(const BrandInfo &brand,
                                                       const DataLocation &location);
inline constexpr char CreateProgramModuleSymbol[] = "CreateKelvadinProgram";
