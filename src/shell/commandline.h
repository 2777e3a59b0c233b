#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. It is read before any window exists, so --help and
// --version work without a display.
struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion, Error };
    Action action = Action::Run;
    QString dataFolder; // --data-dir, empty when not given
    QString output;     // the help, version or error text to print
};

// arguments[0] is the program's path, as in argv.
CommandLine ParseCommandLine(const QStringList &arguments);
