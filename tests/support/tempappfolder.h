#pragma once

#include "common/appfolder.h"

#include <QTemporaryDir>

// A fresh, empty data folder and settings file for one test, removed afterwards.
class TempAppFolder final
{
public:
    TempAppFolder();

    bool isValid() const { return m_dir.isValid(); }
    AppFolder folder() const { return AppFolder(m_dir.path()); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return m_dir.filePath(QStringLiteral("settings/Kelvadin.ini")); }

    QByteArray readBytes(const QString &name) const;
    bool writeBytes(const QString &name, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};
