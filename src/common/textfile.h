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

// Writes the whole file at once, each line followed by CR LF. The old file stays whole
// when the write fails. Returns the system's reason on failure, a null string on success.
QString WriteTextFile(const QString &path, const QStringList &lines,
                      QFileDevice::Permissions permissions = {});

// Writes the whole file at once with exactly the given text.
QString WriteWholeFile(const QString &path, const QString &text,
                       QFileDevice::Permissions permissions = {});

inline const QString CrLf = QStringLiteral("\r\n");
