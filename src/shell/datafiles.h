#pragma once

#include "common/appfolder.h"

#include <QString>

// A data file that could not be created or read, with the system's reason.
struct DataFileError
{
    QString path;
    QString reason;

    bool isError() const { return !path.isEmpty(); }
    QString message(const QString &action) const;
};

// Creates each missing data file holding one empty line, in the order the program
// has always created them.
DataFileError EnsureDataFiles(const AppFolder &folder);
