#include "datafiles.h"

#include "common/fileexists.h"
#include "common/textfile.h"

#include <QDir>
#include <QRegularExpression>

namespace {
// QSaveFile names its temporary file after the file it replaces, a dot and six random letters
// or digits; a write killed between linking and renaming it leaves it behind.
bool isWriteLeftover(const QString &name)
{
    static const QRegularExpression randomSuffix(QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch suffix = randomSuffix.match(name);
    return suffix.hasMatch() &&
           QStringList{DataFile::HtmlTemp, DataFile::Messages, DataFile::Posts,
                       DataFile::Forums,   DataFile::Sizes,    DataFile::Settings}
               .contains(name.first(suffix.capturedStart()));
}
} // namespace

void RemoveWriteLeftovers(const AppFolder &folder)
{
    QDir dir(folder.path());
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isWriteLeftover(name))
            dir.remove(name);
    }
}

std::optional<Failure> EnsureDataFiles(const AppFolder &folder)
{
    RemoveWriteLeftovers(folder);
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
        const Result<TextEncoding> created = WriteWholeFile(
            path, CrLf, TextEncoding::Utf8, isPrivate ? OwnerOnly : QFileDevice::Permissions());
        if (!created.ok())
            return created.failure();
    }
    return std::nullopt;
}
