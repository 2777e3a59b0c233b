#include "datafiles.h"

#include "common/fileexists.h"
#include "common/textfile.h"
#include "forums/forumsfile.h"

#include <QDir>

QString DataFileError::message(const QString &action) const
{
    return QStringLiteral("The data file %1 could not be %2.\n\n%3")
        .arg(QDir::toNativeSeparators(path), action, reason);
}

DataFileError EnsureDataFiles(const AppFolder &folder)
{
    const QString names[] = {DataFile::HtmlTemp, DataFile::Messages, DataFile::Posts,
                             DataFile::Forums, DataFile::Sizes};
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (FileExists(path))
            continue;
        const QFileDevice::Permissions permissions =
            name == DataFile::Forums ? ForumsFilePermissions : QFileDevice::Permissions();
        const FileWriteResult error = WriteWholeFile(path, CrLf, TextEncoding::Utf8, permissions);
        if (error.failed())
            return {path, error.reason};
    }
    return {};
}
