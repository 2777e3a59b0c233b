#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Per-user string values addressed by section and key, kept in an INI file.
// A stored empty string is a value and wins over the default.
class SettingsStore final
{
public:
    // With no path the user's settings file of the product is used; tests pass a temporary file.
    explicit SettingsStore(const QString &filePath = {});

    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void sync();

private:
    Q_DISABLE_COPY_MOVE(SettingsStore)
    static QString key(const QString &section, const QString &key);

    std::unique_ptr<QSettings> m_settings;
};
