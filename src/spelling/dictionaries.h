#pragma once

#include <QString>
#include <QStringList>

// Where the system's Hunspell dictionaries are installed.
inline const QString SystemDictionaryFolder = QStringLiteral("/usr/share/hunspell");

// The setting's value that switches checking off.
inline const QString SpellingOff = QStringLiteral("off");

// The names ("en_US") of the dictionaries in folder: each a .dic file with its .aff beside it,
// sorted.
QStringList InstalledDictionaries(const QString &folder);

// The dictionary for a locale ("de_CH", "en_US.UTF-8", "C"): the one of that name, else one of
// the same language, preferring the language's own country; empty when none fits. The C locale
// speaks English.
QString DictionaryForLocale(const QStringList &installed, const QString &localeName);

// The dictionary to check with: the stored choice while it is installed or is "off", else the
// one for the locale; empty when none fits.
QString ChosenDictionary(const QStringList &installed, const QString &stored,
                         const QString &localeName);

// How a menu names a dictionary: "English (United States)"; the file name where Qt knows no
// language of that name.
QString DictionaryDisplayName(const QString &name);
