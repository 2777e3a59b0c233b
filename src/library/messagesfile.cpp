#include "messagesfile.h"

#include "common/prompts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString LineBreakMarker = QStringLiteral("[br]");
const QChar FieldSeparator = QLatin1Char('|');

const QString SaveFailure =
    QStringLiteral("Your message was not saved. It is still in the editor.");
const QString DeleteFailure = QStringLiteral("The message was not deleted.");
const QString ListFailure = QStringLiteral("The saved messages cannot be shown.");
// Follows what the failure means for the user.
const QString FileFailureWording =
    QStringLiteral("\n\nThe file {what} could not be {action}:\n{why}");
} // namespace

QString SavedMessageLine(const QString &body, const QString &subject)
{
    QString line = body;
    return line.replace(CrLf, LineBreakMarker) + FieldSeparator + subject;
}

std::optional<SavedMessage> ParseSavedMessage(const QString &line)
{
    if (line.isEmpty())
        return std::nullopt;
    static const QRegularExpression lineBreak(QRegularExpression::escape(LineBreakMarker),
                                              QRegularExpression::CaseInsensitiveOption);
    const QStringList fields = line.split(FieldSeparator);
    SavedMessage message;
    message.body = fields.at(0);
    message.body.replace(lineBreak, CrLf);
    message.hasSubject = fields.size() > 1;
    if (message.hasSubject)
        message.subject = fields.at(1);
    return message;
}

MessagesFile::MessagesFile(const AppFolder &folder, Prompts &prompts, const QString &title,
                           Writer writer, QObject *parent)
    : QObject(parent), m_path(folder.filePath(DataFile::Messages)), m_prompts(prompts),
      m_title(title), m_writer(std::move(writer))
{
    if (!m_writer) {
        m_writer = [](const QString &path, const QString &text, TextEncoding encoding) {
            return WriteWholeFile(path, text, encoding, OwnerOnly);
        };
    }
}

std::optional<QStringList> MessagesFile::ReadRecords()
{
    const Result<TextFileLines> read = ReadTextLines(m_path);
    if (!read.ok()) {
        report(ListFailure, QStringLiteral("read"), read.failure());
        return std::nullopt;
    }
    return read->lines;
}

bool MessagesFile::SaveMessage(const QString &body, const QString &subject)
{
    const std::optional<TextFileLines> current = readForChange(SaveFailure);
    if (!current)
        return false;
    QString text;
    for (const QString &line : current->lines) {
        if (!line.isEmpty() && line != QLatin1String(" "))
            text += line + CrLf;
    }
    text += SavedMessageLine(body, subject);
    const QString emptyLine = CrLf + CrLf;
    while (text.contains(emptyLine))
        text.replace(emptyLine, CrLf);
    return write(text + CrLf, current->encoding, SaveFailure);
}

bool MessagesFile::DeleteSavedMessage(const QString &line)
{
    const std::optional<TextFileLines> current = readForChange(DeleteFailure);
    if (!current)
        return false;
    QString text;
    for (const QString &kept : current->lines) {
        if (kept != line)
            text += kept + CrLf;
    }
    return write(text + CrLf, current->encoding, DeleteFailure);
}

std::optional<TextFileLines> MessagesFile::readForChange(const QString &lead)
{
    // A file removed while the program runs starts again empty; anything else that stops the
    // read also stops the write, so no message in the file is lost.
    if (!QFileInfo::exists(m_path))
        return TextFileLines{};
    const Result<TextFileLines> read = ReadTextLines(m_path);
    if (!read.ok()) {
        report(lead, QStringLiteral("read"), read.failure());
        return std::nullopt;
    }
    return read.value();
}

bool MessagesFile::write(const QString &text, TextEncoding encoding, const QString &lead)
{
    const Result<TextEncoding> written = m_writer(m_path, text, encoding);
    if (!written.ok()) {
        report(lead, QStringLiteral("written"), written.failure());
        return false;
    }
    Q_EMIT changed();
    return true;
}

void MessagesFile::report(const QString &lead, const QString &action, const Failure &failure)
{
    m_prompts.show(FailureMessage(failure, action, lead + FileFailureWording), m_title,
                   Prompts::Icon::Critical, Prompts::Buttons::Ok);
}
