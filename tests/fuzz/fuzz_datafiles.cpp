// The data files on any bytes: messages.txt, posts.txt, sizes.txt and posts2.txt are read,
// changed the way the program changes them and read again. What a write puts in is what the
// next read gives back, whichever encoding the file was read in.

#include "common/textfile.h"
#include "forums/forumsfile.h"
#include "fuzzcheck.h"
#include "library/messagesfile.h"
#include "support/recordingprompts.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// Whole characters only: a lone surrogate has no encoding, and no read gives one.
bool isWholeText(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return false;
    }
    return true;
}

void encodingRoundTrip(const QByteArray &bytes)
{
    TextEncoding read = TextEncoding::Utf8;
    const QString text = DecodeText(bytes, &read);
    for (const TextEncoding wanted : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        TextEncoding used = wanted;
        const QByteArray encoded = EncodeText(text, wanted, &used);
        TextEncoding reread = TextEncoding::Utf8;
        FUZZ_CHECK(DecodeText(encoded, &reread) == text);
        // A file written back in the encoding it was read in keeps its bytes.
        if (wanted == read && used == read)
            FUZZ_CHECK(encoded == bytes);
    }
    // Any text of whole characters, here the bytes taken as UTF-16, reads back as written.
    const QString utf16(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    if (isWholeText(utf16)) {
        for (const TextEncoding wanted : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
            TextEncoding reread = TextEncoding::Utf8;
            FUZZ_CHECK(DecodeText(EncodeText(utf16, wanted), &reread) == utf16);
        }
    }
}

// posts.txt and sizes.txt: the records are written back as they were read.
void recordFileRoundTrip(const QByteArray &bytes)
{
    const QString path = folder().filePath(QStringLiteral("posts.txt"));
    writeBytes(path, bytes);
    const Result<TextFileLines> read = ReadRecordLines(path);
    FUZZ_CHECK(read.ok());
    FUZZ_CHECK(WriteRecordFile(path, read->lines, read->encoding).ok());
    const Result<TextFileLines> reread = ReadRecordLines(path);
    FUZZ_CHECK(reread.ok() && reread->lines == read->lines);
}

// posts2.txt: saved whole, and again without its first forum.
void forumsRoundTrip(const QByteArray &bytes)
{
    const QString path = folder().filePath(QStringLiteral("posts2.txt"));
    writeBytes(path, bytes);
    const Result<ForumRows> read = ReadForumsFile(path);
    FUZZ_CHECK(read.ok());
    ForumRows rows = read.value();
    FUZZ_CHECK(rows.urls.size() == rows.logins.size());
    FUZZ_CHECK(WriteForumsFile(path, rows.urls, rows.logins, rows.encoding).ok());
    const Result<ForumRows> saved = ReadForumsFile(path);
    FUZZ_CHECK(saved.ok() && saved->urls == rows.urls && saved->logins == rows.logins);
    if (rows.urls.isEmpty())
        return;
    rows.urls.removeFirst();
    rows.logins.removeFirst();
    FUZZ_CHECK(WriteForumsFile(path, rows.urls, rows.logins, saved->encoding).ok());
    const Result<ForumRows> removed = ReadForumsFile(path);
    FUZZ_CHECK(removed.ok() && removed->urls == rows.urls && removed->logins == rows.logins);
}

// messages.txt: a record deleted, then a message saved; every other record stays as it was.
void messagesRoundTrip(const QByteArray &bytes)
{
    const AppFolder appFolder(folder().path());
    writeBytes(appFolder.filePath(DataFile::Messages), bytes);
    RecordingPrompts prompts;
    MessagesFile messages(appFolder, prompts, QStringLiteral("Kelvadin"));
    const std::optional<QStringList> before = messages.ReadRecords();
    FUZZ_CHECK(before.has_value());
    QStringList kept = *before;
    if (!kept.isEmpty()) {
        const QString deleted = kept.first();
        FUZZ_CHECK(messages.DeleteSavedMessage(deleted));
        kept.removeAll(deleted);
        kept.append(QString());
        FUZZ_CHECK(messages.ReadRecords() == kept);
    }
    // The message is the text of the first record, without CR: a CR ends a line.
    QString body = before->value(0);
    body.remove(QLatin1Char('\r'));
    const QString subject = body.left(8);
    FUZZ_CHECK(messages.SaveMessage(body, subject));
    const std::optional<QStringList> after = messages.ReadRecords();
    FUZZ_CHECK(after.has_value() && !after->isEmpty());
    FUZZ_CHECK(after->last() == SavedMessageLine(body, subject));
    kept.removeIf([](const QString &line) { return line.isEmpty() || line == QLatin1String(" "); });
    FUZZ_CHECK(after->first(after->size() - 1) == kept);
    FUZZ_CHECK(prompts.calls().isEmpty());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FUZZ_CHECK(folder().isValid());
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    encodingRoundTrip(bytes);
    recordFileRoundTrip(bytes);
    forumsRoundTrip(bytes);
    messagesRoundTrip(bytes);
    return 0;
}
