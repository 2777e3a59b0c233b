#include "settingsstore.h"

#include "buildinfo.h"

SettingsStore::SettingsStore(const QString &filePath)
{
    const QString product = QString::fromUtf8(BuildInfo::ProductName);
    m_settings = filePath.isEmpty()
                     ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   product, product)
                     : std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

QString SettingsStore::value(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const QVariant stored = m_settings->value(SettingsStore::key(section, key));
    return stored.isValid() ? stored.toString() : defaultValue;
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value)
{
    m_settings->setValue(SettingsStore::key(section, key), value);
}

void SettingsStore::sync()
{
    m_settings->sync();
}

QString SettingsStore::key(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
