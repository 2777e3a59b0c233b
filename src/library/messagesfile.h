#pragma once

#include "common/appfolder.h"
#include "common/textfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Prompts;

// A saved message as its record line gives it back.
struct SavedMessage
{
    QString body;
    QString subject;
    bool hasSubject = false; // false for a line without "|": the subject is left as it is
};

// The record line of a message: the body with each CR LF written as "[br]", "|", the subject.
// Nothing is escaped, so a "|" or "[br]" typed in the message is read back as a separator.
QString SavedMessageLine(const QString &body, const QString &subject);

// Splits a record line at "|": the body before the first, the subject up to the second.
// "[br]" in any letter case becomes CR LF again. An empty line is no record.
std::optional<SavedMessage> ParseSavedMessage(const QString &line);

// messages.txt: the user's saved messages, one record line each, oldest first. Every change
// reads the whole file and rewrites it at once. A failure is told to the user, naming the file
// and the reason, and leaves the file as it was.
class MessagesFile final : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<Result<TextEncoding>(const QString &path, const QString &text,
                                                      TextEncoding encoding)>;

    // Tests hand in a writer that fails; the program writes through WriteWholeFile.
    MessagesFile(const AppFolder &folder, Prompts &prompts, const QString &title,
                 Writer writer = {}, QObject *parent = nullptr);

    QString path() const { return m_path; }

    // Every line of the file in order, empty lines included; nothing when it cannot be read.
    std::optional<QStringList> ReadRecords();

    // Appends the message as the newest record and drops the lines that are not records.
    // A file removed meanwhile is created again.
    bool SaveMessage(const QString &body, const QString &subject);

    // Removes every line equal to the given one; the file then ends with an empty line.
    bool DeleteSavedMessage(const QString &line);

Q_SIGNALS:
    // The file was rewritten by a save or a delete.
    void changed();

private:
    Q_DISABLE_COPY_MOVE(MessagesFile)
    // The file's lines, none when it is missing; nullopt after telling the user it cannot be read.
    // lead opens the message: what the failure means for the user.
    std::optional<TextFileLines> readForChange(const QString &lead);
    bool write(const QString &text, TextEncoding encoding, const QString &lead);
    void report(const QString &lead, const QString &action, const Failure &failure);

    QString m_path;
    Prompts &m_prompts;
    QString m_title;
    Writer m_writer;
};
