#pragma once

#include "common/failurelatch.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTimer>

#include <memory>

// Per-user string values addressed by section and key, kept in an INI file.
// A stored empty string is a value and wins over the default. Values are written to the file
// soon after they are set; a file that cannot be written is reported once, until a write
// succeeds again.
class SettingsStore final : public QObject
{
    Q_OBJECT

public:
    // The section of the program's own switches (help at start, the keyring, spelling, checks).
    static inline const QString SettingsSection = QStringLiteral("Settings");

    // With no path the user's settings file of the product is used; tests pass a temporary file.
    explicit SettingsStore(const QString &filePath = {}, QObject *parent = nullptr);

    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes every value set so far to the file now. False when the file could not be written.
    bool sync();
    QString fileName() const { return m_settings->fileName(); }

Q_SIGNALS:
    // The file could not be written; the text says which file and what is known of why.
    void writeFailed(const QString &message);

private:
    Q_DISABLE_COPY_MOVE(SettingsStore)
    static QString key(const QString &section, const QString &key);
    QString writeProblem() const;

    std::unique_ptr<QSettings> m_settings;
    QTimer m_syncTimer;
    FailureLatch m_writeFailures;
};
