#pragma once

#include "common/appfolder.h"
#include "common/failure.h"
#include "common/textfile.h"

#include <QHash>
#include <QString>

#include <optional>

// The titles of watched threads, by address, kept in titles.txt: one "address|title" record per
// line. An address keeps a "|" as "%7C", so the first "|" of a record always ends the address
// and a title may hold any number of them. A title is kept as plain text on one line.
class TitleStore final
{
public:
    // Longer titles are cut: a page may set any title, and a list row shows a line at most.
    static constexpr qsizetype MaxTitleLength = 300;

    explicit TitleStore(const AppFolder &folder) : m_folder(folder) {}

    // Reads titles.txt; a missing file holds no titles. A file that cannot be read leaves the
    // titles as they were.
    std::optional<Failure> load();
    // Writes every title, in the encoding the file was read in.
    std::optional<Failure> save();

    // The thread's title; empty when none is known.
    QString title(const QString &address) const;
    // True when the stored title changed. An empty title changes nothing.
    bool setTitle(const QString &address, const QString &title);
    // True when the address had a title.
    bool remove(const QString &address);

    // The title as kept: control characters (line breaks among them) become spaces, the ends
    // are trimmed and it is cut at MaxTitleLength.
    static QString cleanTitle(const QString &title);

private:
    static QString keyOf(const QString &address);

    AppFolder m_folder;
    QHash<QString, QString> m_titles;
    // The records in the order they came, so the file keeps its order across writes.
    QStringList m_order;
    TextEncoding m_encoding = TextEncoding::Utf8;
};
