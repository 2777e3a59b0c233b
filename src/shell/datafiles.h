#pragma once

#include "common/appfolder.h"
#include "common/failure.h"

#include <optional>

// Removes the leftovers of whole-file writes that were killed before they finished, then
// creates each missing data file holding one empty line, in the order the program has always
// created them. Stops at the first file that cannot be created.
std::optional<Failure> EnsureDataFiles(const AppFolder &folder);

// Removes the temporary files ("<file>.XXXXXX") a killed whole-file write of one of the data
// files or of the settings file left in the folder. Other files stay.
void RemoveWriteLeftovers(const AppFolder &folder);
