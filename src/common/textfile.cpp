#include "textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\r'))
            continue;
        lines.append(text.mid(start, i - start));
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

namespace {
// Windows-1252 bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> Windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = Windows1252Character(static_cast<unsigned char>(byte));
    return text;
}

// False when a character has no byte in Windows-1252.
bool encodeWindows1252(const QString &text, QByteArray &bytes)
{
    bytes.resize(text.size());
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            *out++ = static_cast<char>(code);
            continue;
        }
        const auto *found = std::find(Windows1252High.begin(), Windows1252High.end(), code);
        if (found == Windows1252High.end())
            return false;
        *out++ = static_cast<char>(0x80 + (found - Windows1252High.begin()));
    }
    return true;
}

// True for bytes the reader would take as UTF-8 although they are meant as Windows-1252: valid
// UTF-8 holding a byte above ASCII, which then stands for other characters.
bool readsAsOtherUtf8(const QByteArray &bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Only a finished decoding tells whether the bytes held an error.
    [[maybe_unused]] const QString decoded = utf8.decode(bytes);
    return !utf8.hasError();
}
} // namespace

QChar Windows1252Character(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? QChar(Windows1252High[byte - 0x80]) : QChar(byte);
}

QString DecodeText(const QByteArray &bytes, TextEncoding *encoding)
{
    // A byte order mark is kept as a character, so it is written back too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        *encoding = TextEncoding::Utf8;
        return text;
    }
    *encoding = TextEncoding::Windows1252;
    return decodeWindows1252(bytes);
}

QByteArray EncodeText(const QString &text, TextEncoding encoding, TextEncoding *used)
{
    QByteArray bytes;
    // Every write reads back as written: Windows-1252 bytes that would read as UTF-8 are
    // written as UTF-8 instead, as a text Windows-1252 cannot hold is.
    if (encoding == TextEncoding::Windows1252 && encodeWindows1252(text, bytes) &&
        !readsAsOtherUtf8(bytes)) {
        if (used)
            *used = TextEncoding::Windows1252;
        return bytes;
    }
    if (used)
        *used = TextEncoding::Utf8;
    return text.toUtf8();
}

namespace {
Failure failureOf(const QString &path, const QFileDevice &file)
{
    const int number =
        file.error() == QFileDevice::NoError ? QFileDevice::UnspecifiedError : file.error();
    return {path, file.errorString(), number};
}
} // namespace

Result<TextFileLines> ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failureOf(path, file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failureOf(path, file);
    TextFileLines result;
    result.lines = SplitLines(DecodeText(bytes, &result.encoding));
    return result;
}

Result<TextFileLines> ReadRecordLines(const QString &path)
{
    Result<TextFileLines> result = ReadTextLines(path);
    if (result.ok()) {
        result.value().lines.removeIf(
            [](const QString &line) { return line.isEmpty() || line == QLatin1String(" "); });
    }
    return result;
}

Result<TextEncoding> WriteWholeFile(const QString &path, const QString &text, TextEncoding encoding,
                                    QFileDevice::Permissions permissions)
{
    TextEncoding used = TextEncoding::Utf8;
    const QByteArray bytes = EncodeText(text, encoding, &used);
    // Unbuffered, with every write checked: QSaveFile commits a file whose buffered tail
    // failed to reach the disk (a full disk would leave a cut file in place of the old one).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failureOf(path, file);
    if (permissions && !file.setPermissions(permissions))
        return failureOf(path, file);
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0)
            return failureOf(path, file);
        written += chunk;
    }
    if (!file.commit())
        return failureOf(path, file);
    return used;
}

Result<TextEncoding> WriteRecordFile(const QString &path, const QStringList &records,
                                     TextEncoding encoding, QFileDevice::Permissions permissions)
{
    QString text;
    for (const QString &record : records)
        text += record + CrLf + CrLf;
    return WriteWholeFile(path, text, encoding, permissions);
}

void NarrowToOwner(const QString &path)
{
    const QFileDevice::Permissions wider = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions permissions = QFile::permissions(path);
    if (permissions & wider)
        QFile::setPermissions(path, permissions & ~wider);
}
