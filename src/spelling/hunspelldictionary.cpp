/*
 * Opens a Hunspell dictionary from its .aff and .dic files and passes words between Qt strings and
 * the dictionary's declared encoding. Every query goes through encoded(), which gives an empty
 * string for a word the encoding cannot hold. Each caller then treats that word as unknown, offers
 * no suggestions for it, or adds nothing.
 */
#include "hunspelldictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <hunspell.hxx>

std::unique_ptr<HunspellDictionary> HunspellDictionary::open(const QString &folder,
                                                             const QString &name)
{
    const QDir dir(folder);
    const QString affix = dir.filePath(name + QStringLiteral(".aff"));
    const QString words = dir.filePath(name + QStringLiteral(".dic"));
    // Checked first, so no Hunspell object is built from missing files.
    if (!QFileInfo(affix).isFile() || !QFileInfo(words).isFile())
        return nullptr;
    // encodeName gives the paths in the file system's encoding for Hunspell's char-based
    // interface.
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(affix).constData(),
                                               QFile::encodeName(words).constData());
    const QString encoding = QString::fromStdString(hunspell->get_dict_encoding());
    std::unique_ptr<HunspellDictionary> dictionary(
        new HunspellDictionary(std::move(hunspell), encoding));
    // An encoding name Qt's converters do not know leaves them invalid, and the dictionary is
    // refused rather than left to miscode words.
    if (!dictionary->m_encoder.isValid() || !dictionary->m_decoder.isValid())
        return nullptr;
    return dictionary;
}

HunspellDictionary::HunspellDictionary(std::unique_ptr<Hunspell> hunspell, const QString &encoding)
    : m_hunspell(std::move(hunspell)), m_encoder(encoding.toLatin1().constData()),
      m_decoder(encoding.toLatin1().constData())
{}

HunspellDictionary::~HunspellDictionary() = default;

std::string HunspellDictionary::encoded(const QString &word)
{
    const QByteArray bytes = m_encoder.encode(word);
    if (m_encoder.hasError()) {
        // Clears the error state, so the next word is not reported as failed too.
        m_encoder.resetState();
        return {};
    }
    return bytes.toStdString();
}

bool HunspellDictionary::isCorrect(const QString &word)
{
    const std::string bytes = encoded(word);
    return !bytes.empty() && m_hunspell->spell(bytes);
}

QStringList HunspellDictionary::suggestions(const QString &word, int most)
{
    const std::string bytes = encoded(word);
    if (bytes.empty())
        return {};
    QStringList found;
    for (const std::string &suggestion : m_hunspell->suggest(bytes)) {
        // Checked before appending, so a limit of 0 gives an empty list.
        if (found.size() == most)
            break;
        found.append(m_decoder.decode(QByteArray::fromStdString(suggestion)));
    }
    return found;
}

void HunspellDictionary::addWord(const QString &word)
{
    const std::string bytes = encoded(word);
    if (!bytes.empty())
        m_hunspell->add(bytes);
}
