#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class SettingsStore;

// What the message editor keeps between runs, in the settings' section "data": the subject,
// stored as it changes; the message, stored about a second after typing stops, so that a crash
// loses little, and at shutdown; and the chosen dialect, by name and by row.
class EditorState final : public QObject
{
    Q_OBJECT

public:
    // What start-up puts into the editor.
    struct Restored
    {
        QString subject;
        // None when no message of the user's was stored: the editor keeps its default text.
        std::optional<QString> message;
        int dialectRow = 0;
    };

    // message gives the editor's text whenever it is to be stored.
    EditorState(SettingsStore &settings, std::function<QString()> message, QObject *parent);

    // The stored state, for a dialect drop-down holding these rows: the dialect of the stored
    // name while it exists, else the stored row while it is a whole number within the rows,
    // else "text" (row 0).
    Restored restore(const QStringList &dialectRows) const;

    void subjectChanged(const QString &subject);
    // The message was edited: it is stored once typing has stopped for a moment.
    void messageEdited();
    // The last steps at shutdown: the message and the dialect are stored now.
    void storeAtShutdown(int dialectRow, const QString &dialectName);

private:
    void storeMessage();

    SettingsStore &m_settings;
    std::function<QString()> m_message;
    QTimer m_typingStopped;
};
