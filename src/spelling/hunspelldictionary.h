#pragma once

#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <memory>

class Hunspell;

// One Hunspell dictionary ("en_US": en_US.dic with en_US.aff) and the words added to it while
// it is open. Words travel in the dictionary's own encoding.
class HunspellDictionary final
{
public:
    // Null when the folder holds no such dictionary or its encoding is unknown.
    static std::unique_ptr<HunspellDictionary> open(const QString &folder, const QString &name);
    ~HunspellDictionary();

    bool isCorrect(const QString &word);
    // The dictionary's suggestions, best first, at most the given number.
    QStringList suggestions(const QString &word, int most);
    // Takes the word as correct while the dictionary is open.
    void addWord(const QString &word);

private:
    HunspellDictionary(std::unique_ptr<Hunspell> hunspell, const QString &encoding);
    // Empty when the word cannot be written in the dictionary's encoding.
    std::string encoded(const QString &word);

    std::unique_ptr<Hunspell> m_hunspell;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
};
