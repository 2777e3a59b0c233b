#pragma once

#include "common/appfolder.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class HunspellDictionary;
class Prompts;
class SettingsStore;

// The spelling check of the program's editors: the installed dictionaries, the one chosen
// (stored in the settings, the system's locale by default, or off), the user's own words and
// the words ignored for this session.
class SpellChecker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellChecker)

public:
    // Up to this many suggestions are offered for a word.
    static constexpr int MostSuggestions = 7;

    // dictionaryFolder holds the Hunspell dictionaries; the user's own words are in dataFolder.
    // promptTitle is the title of the program's message boxes.
    SpellChecker(const QString &dictionaryFolder, const AppFolder &dataFolder,
                 SettingsStore &settings, Prompts &prompts, const QString &promptTitle,
                 const QString &localeName, QObject *parent = nullptr);
    ~SpellChecker() override;

    QStringList installedDictionaries() const { return m_installed; }
    // The dictionary checked with, "off", or empty when no dictionary fits.
    QString language() const { return m_language; }
    // Checks with the named dictionary, or with none for "off", and stores the choice.
    void setLanguage(const QString &name);
    bool isChecking() { return dictionary() != nullptr; }

    // Whether a word the check looks at is unknown to the dictionary and to the user's words.
    bool isMisspelled(const QString &word);
    QStringList suggestions(const QString &word);
    // Adds the word to the user's own words, kept in words.txt.
    void addToPersonalWords(const QString &word);
    // Takes the word as correct until the program ends.
    void ignore(const QString &word);

Q_SIGNALS:
    // Words checked before may be judged differently now: check them again.
    void judgementChanged();

private:
    // The chosen dictionary, opened when first asked for: opening one takes tens of
    // milliseconds, which the program's start-up need not wait for. Null when checking is off
    // or the dictionary cannot be opened.
    HunspellDictionary *dictionary();
    // Drops the open dictionary; the next question opens the chosen one.
    void closeDictionary();

    QString m_folder;
    AppFolder m_dataFolder;
    SettingsStore &m_settings;
    Prompts &m_prompts;
    QString m_promptTitle;
    QStringList m_installed;
    QString m_language;
    std::unique_ptr<HunspellDictionary> m_dictionary;
    bool m_dictionaryOpened = false;
    QStringList m_personalWords;
    QSet<QString> m_ignored;
    // What the dictionary said of each word asked about, as a line is checked on every keystroke.
    QHash<QString, bool> m_known;
};
