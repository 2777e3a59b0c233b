#include "editorstate.h"

#include "common/settingsstore.h"

namespace {
const QString DataSection = QStringLiteral("data");
const QString LastMessageKey = QStringLiteral("lastMessage");
const QString LastSubjectKey = QStringLiteral("lastSubject");
const QString LastConvertKey = QStringLiteral("lastConvert");
// The dialect's name: rows shift when templates are added or removed, names do not.
const QString LastConvertNameKey = QStringLiteral("lastConvertName");
const QString DefaultSubject = QStringLiteral("Type Subject Here");

// The message is stored this long after typing stops.
constexpr int TypingStoppedMs = 1000;
} // namespace

EditorState::EditorState(SettingsStore &settings, std::function<QString()> message, QObject *parent)
    : QObject(parent), m_settings(settings), m_message(std::move(message))
{
    m_typingStopped.setSingleShot(true);
    m_typingStopped.setInterval(TypingStoppedMs);
    connect(&m_typingStopped, &QTimer::timeout, this, &EditorState::storeMessage);
}

EditorState::Restored EditorState::restore(const QStringList &dialectRows) const
{
    Restored restored;
    restored.subject = m_settings.value(DataSection, LastSubjectKey, DefaultSubject);
    // An empty message or a single space is what an editor the user emptied leaves behind.
    const QString message = m_settings.value(DataSection, LastMessageKey, QString());
    if (!message.isEmpty() && message != QLatin1String(" "))
        restored.message = message;

    const qsizetype namedRow =
        dialectRows.indexOf(m_settings.value(DataSection, LastConvertNameKey, QString()));
    bool isNumber = false;
    const int row =
        m_settings.value(DataSection, LastConvertKey, QStringLiteral("0")).toShort(&isNumber);
    if (namedRow >= 0)
        restored.dialectRow = int(namedRow);
    else if (isNumber && row >= 0 && row < dialectRows.size())
        restored.dialectRow = row;
    return restored;
}

void EditorState::subjectChanged(const QString &subject)
{
    m_settings.setValue(DataSection, LastSubjectKey, subject);
}

void EditorState::messageEdited()
{
    m_typingStopped.start();
}

void EditorState::storeAtShutdown(int dialectRow, const QString &dialectName)
{
    m_typingStopped.stop();
    m_settings.setValue(DataSection, LastMessageKey, m_message());
    m_settings.setValue(DataSection, LastConvertKey, QString::number(dialectRow));
    m_settings.setValue(DataSection, LastConvertNameKey, dialectName);
}

void EditorState::storeMessage()
{
    m_settings.setValue(DataSection, LastMessageKey, m_message());
    m_settings.sync();
}
