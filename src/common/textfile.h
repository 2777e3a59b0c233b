#pragma once

#include "common/failure.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

// The encoding a data file was read in. Files the program writes itself are UTF-8; files from
// older tools come in Windows-1252 and are written back that way, so their bytes survive.
enum class TextEncoding { Utf8, Windows1252 };

// The lines of a text file and the encoding they were read in.
struct TextFileLines
{
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
};

// Splits text into lines. A line ends at CR or at CR LF; a lone LF stays inside its line.
QStringList SplitLines(const QString &text);

// The character a Windows-1252 byte stands for; the five bytes the code page leaves undefined
// become the control characters of the same number, so they survive a round trip.
QChar Windows1252Character(unsigned char byte);

// Decodes a file's bytes: as UTF-8 when they are valid UTF-8, otherwise as Windows-1252, whose
// five undefined bytes become the control characters of the same number.
QString DecodeText(const QByteArray &bytes, TextEncoding *encoding);

// Encodes text in the given encoding so that DecodeText gives the same characters back (lone
// surrogates aside, which no encoding holds): a text holding a character Windows-1252 lacks,
// or whose Windows-1252 bytes happen to be valid UTF-8, is encoded whole as UTF-8. *used tells
// which encoding the bytes are in.
QByteArray EncodeText(const QString &text, TextEncoding encoding, TextEncoding *used = nullptr);

// Reads every line of a data file, or tells why it could not be read.
Result<TextFileLines> ReadTextLines(const QString &path);

// Reads the record lines of a data file: lines that are empty or exactly one space are skipped.
Result<TextFileLines> ReadRecordLines(const QString &path);

// Writes the whole file at once with exactly the given text, in the given encoding where the
// text fits it (EncodeText). Gives the encoding the file was written in; when the write fails
// the old file stays whole.
Result<TextEncoding> WriteWholeFile(const QString &path, const QString &text,
                                    TextEncoding encoding = TextEncoding::Utf8,
                                    QFileDevice::Permissions permissions = {});

// Writes the whole file at once, each record followed by CR LF and an empty line.
Result<TextEncoding> WriteRecordFile(const QString &path, const QStringList &records,
                                     TextEncoding encoding = TextEncoding::Utf8,
                                     QFileDevice::Permissions permissions = {});

inline const QString CrLf = QStringLiteral("\r\n");

// Files that hold what the user wrote or their passwords are readable by their owner only.
inline constexpr QFileDevice::Permissions OwnerOnly =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Takes away the rights of group and others where an existing file still grants them. Best
// effort: a file system without permissions cannot be narrowed, and the user could not help it.
void NarrowToOwner(const QString &path);
