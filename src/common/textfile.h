#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// Result of reading a text file: the lines, or the system's reason it could not be read.
struct TextFileLines
{
    QStringList lines;
    QString error;
    bool ok() const { return error.isNull(); }
};

// Splits text into lines. A line ends at CR or at CR LF; a lone LF stays inside its line.
QStringList SplitLines(const QString &text);

// Reads every line of a data file (UTF-8).
TextFileLines ReadTextLines(const QString &path);

// Reads the record lines of a data file: lines that are empty or exactly one space are skipped.
TextFileLines ReadRecordLines(const QString &path);

// Why a file could not be written: the file error's number and the system's description.
struct FileWriteError
{
    int number = 0;
    QString reason;
    bool failed() const { return number != 0; }
};

// Writes the whole file at once with exactly the given text. When the write fails the old
// file stays whole.
FileWriteError WriteWholeFile(const QString &path, const QString &text,
                              QFileDevice::Permissions permissions = {});

// Writes the whole file at once, each record followed by CR LF and an empty line.
FileWriteError WriteRecordFile(const QString &path, const QStringList &records,
                               QFileDevice::Permissions permissions = {});

inline const QString CrLf = QStringLiteral("\r\n");
