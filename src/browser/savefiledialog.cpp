#include "savefiledialog.h"

#include <QFileDialog>

QString FileDialogSaveFileDialog::chooseSavePath(const QString &suggestedPath)
{
    return QFileDialog::getSaveFileName(m_parent, QStringLiteral("Save Download"), suggestedPath);
}
