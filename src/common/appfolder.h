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

// The fixed names of the data files.
namespace DataFile {
inline const QString HtmlTemp = QStringLiteral("htmltemp.txt");
inline const QString Messages = QStringLiteral("messages.txt");
inline const QString Posts = QStringLiteral("posts.txt");
inline const QString Forums = QStringLiteral("posts2.txt");
inline const QString Sizes = QStringLiteral("sizes.txt");
} // namespace DataFile
