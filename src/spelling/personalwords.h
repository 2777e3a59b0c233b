#pragma once

#include "common/appfolder.h"
#include "common/failure.h"

#include <QStringList>

#include <optional>

// The user's own words, which the spelling check takes as correct: words.txt in the data
// folder, one word per record, written like the other data files. A missing file is an empty
// list; the file is made when the first word is added.
Result<QStringList> ReadPersonalWords(const AppFolder &folder);
std::optional<Failure> WritePersonalWords(const AppFolder &folder, const QStringList &words);
