#pragma once

#include <QString>
#include <QStringList>

// What the auto-watch check looks for on a page to tell that it shows the message the user
// posted. Forums render a message before they show it: addresses become link texts, often
// shortened, smileys become pictures, markup becomes formatting, "&" and "<" are escaped and
// spaces and line breaks collapse. So the key is a run of the message's plain words, taken
// from the message as the user wrote it, and it is compared word by word with the text the
// page shows, without regard to letter case, punctuation or spacing.
class AutoWatchKey final
{
public:
    // The key before anything was inserted: every page counts, so that opening a watched post
    // measures it again.
    AutoWatchKey() = default;

    // The key of a message as the user wrote it. A message without plain words (only line
    // breaks, spaces, addresses or markup) gives a key that no page shows.
    static AutoWatchKey fromMessage(const QString &writtenMessage);

    // Whether the text the page shows (its body's rendered text) holds the key.
    bool isShownIn(const QString &pageText) const;

    // The words looked for, in letter case folded; empty for the key before an insert and for
    // a message without plain words.
    const QStringList &words() const { return m_words; }
    bool matchesEveryPage() const { return m_everyPage; }

private:
    bool m_everyPage = true;
    QStringList m_words;
};
