#pragma once

#include <QString>

// True for the address of a web page: it begins with "http://" or "https://", in any letter
// case. Empty addresses and the program's own pages are not.
bool IsWebAddress(const QString &address);
