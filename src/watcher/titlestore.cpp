#include "titlestore.h"

#include "watcher/fetchrequest.h"

#include <QFileInfo>

namespace {
const QChar Separator = QLatin1Char('|');
}

QString TitleStore::keyOf(const QString &address)
{
    return EncodedAddress(address).replace(Separator, QStringLiteral("%7C"));
}

QString TitleStore::cleanTitle(const QString &title)
{
    QString clean = title;
    for (QChar &character : clean) {
        if (character.category() == QChar::Other_Control || character == QChar::LineSeparator ||
            character == QChar::ParagraphSeparator)
            character = QLatin1Char(' ');
    }
    return clean.trimmed().left(MaxTitleLength);
}

std::optional<Failure> TitleStore::load()
{
    const QString path = m_folder.filePath(DataFile::Titles);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const Result<TextFileLines> read = ReadRecordLines(path);
    if (!read.ok())
        return read.failure();
    m_titles.clear();
    m_order.clear();
    m_encoding = read->encoding;
    for (const QString &line : read->lines) {
        const qsizetype separator = line.indexOf(Separator);
        if (separator <= 0)
            continue;
        setTitle(line.left(separator), line.mid(separator + 1));
    }
    return std::nullopt;
}

std::optional<Failure> TitleStore::save()
{
    QStringList records;
    records.reserve(m_order.size());
    for (const QString &key : std::as_const(m_order))
        records.append(key + Separator + m_titles.value(key));
    const Result<TextEncoding> written =
        WriteRecordFile(m_folder.filePath(DataFile::Titles), records, m_encoding);
    if (!written.ok())
        return written.failure();
    m_encoding = written.value();
    return std::nullopt;
}

QString TitleStore::title(const QString &address) const
{
    return m_titles.value(keyOf(address));
}

bool TitleStore::setTitle(const QString &address, const QString &title)
{
    const QString clean = cleanTitle(title);
    if (clean.isEmpty())
        return false;
    const QString key = keyOf(address);
    const auto stored = m_titles.find(key);
    if (stored == m_titles.end()) {
        m_titles.insert(key, clean);
        m_order.append(key);
        return true;
    }
    if (*stored == clean)
        return false;
    *stored = clean;
    return true;
}

bool TitleStore::remove(const QString &address)
{
    const QString key = keyOf(address);
    if (!m_titles.remove(key))
        return false;
    m_order.removeOne(key);
    return true;
}
