/*
 * Keeps the chosen dictionary name, the personal and ignored words, and a cache of verdicts per
 * word, and opens the Hunspell dictionary lazily through dictionary(). Each call that can change a
 * verdict (setLanguage, addToPersonalWords, ignore) ends by emitting judgementChanged, so
 * highlighters check again. closeDictionary clears the cache together with the dictionary, so
 * cached verdicts come only from the open dictionary.
 */
#include "spellchecker.h"

#include "common/prompts.h"
#include "common/settingsstore.h"
#include "spelling/dictionaries.h"
#include "spelling/hunspelldictionary.h"
#include "spelling/personalwords.h"

namespace {
const QString LanguageKey = QStringLiteral("spellingLanguage");
} // namespace

SpellChecker::SpellChecker(const QString &dictionaryFolder, const AppFolder &dataFolder,
                           SettingsStore &settings, Prompts &prompts, const QString &promptTitle,
                           const QString &localeName, QObject *parent)
    : QObject(parent), m_folder(dictionaryFolder), m_dataFolder(dataFolder), m_settings(settings),
      m_prompts(prompts), m_promptTitle(promptTitle),
      m_installed(InstalledDictionaries(dictionaryFolder))
{
    // A stored name that is no longer installed falls back to the locale's dictionary; the result
    // may be empty.
    m_language = ChosenDictionary(
        m_installed, settings.value(SettingsStore::SettingsSection, LanguageKey, {}), localeName);
    // An unreadable list checks without the user's words; adding one tells what is wrong.
    const Result<QStringList> words = ReadPersonalWords(dataFolder);
    if (words.ok())
        m_personalWords = words.value();
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::setLanguage(const QString &name)
{
    // Unknown names are ignored without touching the setting.
    if (name != SpellingOff && !m_installed.contains(name))
        return;
    // Stored even when unchanged, so choosing the current language still saves it.
    m_settings.setValue(SettingsStore::SettingsSection, LanguageKey, name);
    if (name == m_language)
        return;
    m_language = name;
    closeDictionary();
    Q_EMIT judgementChanged();
}

HunspellDictionary *SpellChecker::dictionary()
{
    if (m_dictionaryOpened)
        return m_dictionary.get();
    // Set before the checks, so an off setting or a failed open is not retried on every call until
    // closeDictionary.
    m_dictionaryOpened = true;
    if (m_language.isEmpty() || m_language == SpellingOff)
        return nullptr;
    m_dictionary = HunspellDictionary::open(m_folder, m_language);
    if (m_dictionary) {
        // Personal words are fed in on each open, since a newly opened dictionary holds only its
        // files' words.
        for (const QString &word : std::as_const(m_personalWords))
            m_dictionary->addWord(word);
    }
    return m_dictionary.get();
}

void SpellChecker::closeDictionary()
{
    m_known.clear();
    m_dictionary.reset();
    m_dictionaryOpened = false;
}

bool SpellChecker::isMisspelled(const QString &word)
{
    // Ignored words are never looked up or cached; with no dictionary, nothing counts as
    // misspelled.
    if (!dictionary() || m_ignored.contains(word))
        return false;
    const auto known = m_known.constFind(word);
    if (known != m_known.cend())
        return !known.value();
    // m_dictionary is non-null here because dictionary() returned it.
    const bool correct = m_dictionary->isCorrect(word);
    m_known.insert(word, correct);
    return !correct;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    return dictionary() ? dictionary()->suggestions(word, MostSuggestions) : QStringList();
}

void SpellChecker::addToPersonalWords(const QString &word)
{
    // Read again, so words added by another copy of the program are kept.
    const Result<QStringList> stored = ReadPersonalWords(m_dataFolder);
    // If the reread fails, the words held in memory are written instead.
    QStringList words = stored.ok() ? stored.value() : m_personalWords;
    if (!words.contains(word))
        words.append(word);
    // On a failed write, the in-memory list and the dictionary stay as they were.
    if (const std::optional<Failure> failure = WritePersonalWords(m_dataFolder, words)) {
        m_prompts.show(FailureMessage(*failure, QStringLiteral("written"),
                                      QStringLiteral("The word could not be added to your word "
                                                     "list {what}.\n\n{why}")),
                       m_promptTitle, Prompts::Icon::Warning, Prompts::Buttons::Ok);
        return;
    }
    m_personalWords = words;
    // Only an open dictionary is given the word here; one opened later gets it from
    // m_personalWords.
    if (m_dictionary) {
        m_dictionary->addWord(word);
        // The dictionary now also takes the word's other forms ("Word", "words").
        m_known.clear();
    }
    Q_EMIT judgementChanged();
}

void SpellChecker::ignore(const QString &word)
{
    m_ignored.insert(word);
    Q_EMIT judgementChanged();
}
