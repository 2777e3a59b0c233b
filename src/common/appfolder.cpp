#include "appfolder.h"

#include <QCoreApplication>
#include <QDir>

AppFolder::AppFolder(const QString &path) : m_path(QDir::cleanPath(path)) {}

AppFolder AppFolder::ofExecutable()
{
    return AppFolder(QCoreApplication::applicationDirPath());
}

QString AppFolder::filePath(const QString &fileName) const
{
    return QDir(m_path).filePath(fileName);
}
