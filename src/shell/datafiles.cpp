#include "datafiles.h"

#include "common/fileexists.h"
#include "common/textfile.h"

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
        // The user's words, logins and the pages they post on are theirs alone; the lists of
        // addresses and sizes keep the system's default rights.
        const bool isPrivate =
            name == DataFile::Messages || name == DataFile::Forums || name == DataFile::HtmlTemp;
        if (FileExists(path)) {
            if (isPrivate)
                NarrowToOwner(path);
            continue;
        }
        const FileWriteResult error = WriteWholeFile(
            path, CrLf, TextEncoding::Utf8, isPrivate ? OwnerOnly : QFileDevice::Permissions());
        if (error.failed())
            return {path, error.reason};
    }
    return {};
}
