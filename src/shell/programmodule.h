#pragma once

#include <QList>

class QWidget;
struct BrandInfo;
struct DataLocation;

// The program behind its splash. The executable shows the splash without the web engine and
// loads the rest, which needs the engine, from a module afterwards: loading the engine takes a
// good part of a second, and this way the splash is on screen before it starts
// (bench/startup/compare_startup.sh measures the first window). This is all the executable knows
// of the module.
class ProgramModule
{
public:
    virtual ~ProgramModule() = default;

    // The splash is on screen: the skin is set up on it and the program is built behind it.
    // False when start-up failed; the user has been told.
    virtual bool load(QWidget *splash) = 0;
    // The splash's time is up: the main window comes up. Returns the windows shown, which the
    // splash stays over until they have painted.
    virtual QList<QWidget *> handOver() = 0;
    // Another start of the program on the same data folder asked for this one.
    virtual void bringToFront() = 0;
};

// The module's two entry points, looked up by these names. The executable and the module are
// installed into different folders, and the brand and the data location are handed over as one
// build lays them out, so the executable asks for the module's build id first and makes the
// program only when it is its own (ProgramBuildId, generated into programbuildid.h).
using ProgramModuleBuildIdFunction = const char *(*)();
inline constexpr char ProgramModuleBuildIdSymbol[] = "KelvadinProgramBuildId";
using CreateProgramModuleFunction = ProgramModule *(*)(const BrandInfo &brand,
                                                       const DataLocation &location);
inline constexpr char CreateProgramModuleSymbol[] = "CreateKelvadinProgram";
