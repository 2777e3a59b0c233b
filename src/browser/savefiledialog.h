#pragma once

#include <QString>

class QWidget;

// Asks the user where a file goes. The program shows a file dialog; tests answer it.
class SaveFileDialog
{
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path, or an empty text when the user cancels.
    virtual QString chooseSavePath(const QString &suggestedPath) = 0;
};

// The system's save dialog, shown over the given window.
class FileDialogSaveFileDialog final : public SaveFileDialog
{
public:
    explicit FileDialogSaveFileDialog(QWidget *parent) : m_parent(parent) {}
    QString chooseSavePath(const QString &suggestedPath) override;

private:
    QWidget *m_parent;
};
