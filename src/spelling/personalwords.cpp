/*
 * Reads and writes the personal word list as record lines in the data folder's words file, written
 * in UTF-8.
 */
#include "personalwords.h"

#include "common/textfile.h"

#include <QFileInfo>

Result<QStringList> ReadPersonalWords(const AppFolder &folder)
{
    const QString path = folder.filePath(DataFile::Words);
    if (!QFileInfo::exists(path))
        return QStringList();
    const Result<TextFileLines> file = ReadRecordLines(path);
    if (!file.ok())
        return file.failure();
    return file->lines;
}

std::optional<Failure> WritePersonalWords(const AppFolder &folder, const QStringList &words)
{
    // The encoding WriteRecordFile reports is not needed; only its failure is passed on.
    const Result<TextEncoding> written =
        WriteRecordFile(folder.filePath(DataFile::Words), words, TextEncoding::Utf8, OwnerOnly);
    if (!written.ok())
        return written.failure();
    return std::nullopt;
}
