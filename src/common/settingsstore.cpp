#include "settingsstore.h"

#include "buildinfo.h"
#include "common/textfile.h"

#include <QDir>
#include <QFileInfo>

SettingsStore::SettingsStore(const QString &filePath, QObject *parent) : QObject(parent)
{
    const QString product = QString::fromUtf8(BuildInfo::ProductName);
    m_settings = filePath.isEmpty()
                     ? std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   product, product)
                     : std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // Values set in one go are written together, once control returns to the event loop.
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, &SettingsStore::sync);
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
    m_syncTimer.start();
}

bool SettingsStore::sync()
{
    m_syncTimer.stop();
    if (m_settings->status() != QSettings::NoError) {
        // QSettings keeps its first error for good. A fresh object over the same file shares
        // the values not yet written, and its status tells whether this write succeeds.
        auto fresh = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
        m_settings = std::move(fresh);
    }
    m_settings->sync();
    const bool written = m_settings->status() == QSettings::NoError;
    if (written) {
        // The file holds the draft of the message: it is its owner's alone. Later writes keep
        // the rights the file has.
        NarrowToOwner(fileName());
    }
    if (m_writeFailures.tellAbout(!written)) {
        Q_EMIT writeFailed(
            QStringLiteral("The settings could not be saved to %1.\n\n%2\n\nYour message draft "
                           "and settings are kept only while the program runs.")
                .arg(QDir::toNativeSeparators(fileName()), writeProblem()));
    }
    return written;
}

QString SettingsStore::writeProblem() const
{
    const QFileInfo file(fileName());
    if (file.isDir())
        return QStringLiteral("A folder is in the file's place.");
    const QFileInfo folder(file.absolutePath());
    if (folder.exists() && !folder.isDir())
        return QStringLiteral("A file is in the place of its folder.");
    return QStringLiteral("The file or its folder cannot be written: check its permissions "
                          "and the free disk space.");
}

QString SettingsStore::key(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}
