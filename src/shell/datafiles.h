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

// Removes the leftovers of whole-file writes that were killed before they finished, then
// creates each missing data file holding one empty line, in the order the program has always
// created them.
DataFileError EnsureDataFiles(const AppFolder &folder);

// Removes the temporary files ("<file>.XXXXXX") a killed whole-file write of one of the data
// files or of the settings file left in the folder. Other files stay.
void RemoveWriteLeftovers(const AppFolder &folder);
