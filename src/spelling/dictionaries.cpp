/*
 * Lists the dictionary names found in a folder, picks one for a locale or a stored setting, and
 * names it for menus. ChosenDictionary defers to DictionaryForLocale only when the stored name is
 * neither off nor installed.
 */
#include "dictionaries.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

QStringList InstalledDictionaries(const QString &folder)
{
    const QDir dir(folder);
    QStringList names;
    for (const QFileInfo &file :
         dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable, QDir::Name)) {
        // A .dic without its .aff beside it is skipped; completeBaseName keeps any dots before the
        // final suffix in the name.
        if (QFileInfo(dir.filePath(file.completeBaseName() + QStringLiteral(".aff"))).isFile())
            names.append(file.completeBaseName());
    }
    return names;
}

QString DictionaryForLocale(const QStringList &installed, const QString &localeName)
{
    // Strips the encoding and modifier: en_US.UTF-8 becomes en_US, and de_DE@euro becomes de_DE.
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    if (name == QLatin1String("C") || name == QLatin1String("POSIX") || name.isEmpty())
        name = QStringLiteral("en_US");
    if (installed.contains(name))
        return name;
    const QString language = name.section(u'_', 0, 0);
    // For de_AT this tries de_DE before any other German dictionary.
    const QString ownCountry = language + u'_' + language.toUpper();
    if (installed.contains(ownCountry))
        return ownCountry;
    // Falls back on the first installed dictionary of the language, in list order.
    for (const QString &dictionary : installed) {
        if (dictionary.section(u'_', 0, 0) == language)
            return dictionary;
    }
    return {};
}

QString ChosenDictionary(const QStringList &installed, const QString &stored,
                         const QString &localeName)
{
    if (stored == SpellingOff || installed.contains(stored))
        return stored;
    return DictionaryForLocale(installed, localeName);
}

QString DictionaryDisplayName(const QString &name)
{
    const QLocale locale(name);
    // QLocale gives the C locale for a name it cannot parse, so such a name is shown as it stands.
    if (locale.language() == QLocale::C)
        return name;
    const QString language = QLocale::languageToString(locale.language());
    return name.contains(u'_') ? QStringLiteral("%1 (%2)").arg(
                                     language, QLocale::territoryToString(locale.territory()))
                               : language;
}
