#pragma once

#include <QString>

// The folder that holds the program's data files: the executable's folder in the
// program, a temporary folder in tests.
class AppFolder final
{
public:
    explicit AppFolder(const QString &path);
    static AppFolder ofExecutable();

    QString path() const { return m_path; }
    QString filePath(const QString &fileName) const;

private:
    QString m_path;
};

// The installed program's read-only files ("<prefix>/share/kelvadin") that belong to an
// executable in "<prefix>/bin".
QString InstalledDataFolder(const QString &executableFolder);

// Where a run of the program keeps its data, and its settings file (empty: the user's own
// settings file of the product).
struct DataLocation
{
    AppFolder folder;
    QString settingsFile;
};

// A folder given on the command line holds the data and the settings, so a portable folder
// carries everything. An installed program (its executable in <prefix>/bin beside
// <prefix>/share/kelvadin) keeps the data in the user's data folder; any other copy, such as the
// build tree, keeps it beside the executable.
DataLocation ChooseDataLocation(const QString &executableFolder, const QString &chosenFolder,
                                const QString &userDataFolder);

// The fixed names of the data files.
namespace DataFile {
inline const QString HtmlTemp = QStringLiteral("htmltemp.txt");
inline const QString Messages = QStringLiteral("messages.txt");
inline const QString Posts = QStringLiteral("posts.txt");
inline const QString Forums = QStringLiteral("posts2.txt");
inline const QString Sizes = QStringLiteral("sizes.txt");
// The titles of watched threads; made when the first title is known.
inline const QString Titles = QStringLiteral("titles.txt");
// The user's own words for the spelling check; made when the first word is added.
inline const QString Words = QStringLiteral("words.txt");
// The settings file, when it lives in the data folder.
inline const QString Settings = QStringLiteral("Kelvadin.ini");
} // namespace DataFile
