#pragma once

#include "library/messagesfile.h"

#include "appearance/skinlabel.h"

#include <QWidget>

#include <array>

class Prompts;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

// Form3, "load a saved message": lists the records of messages.txt as they are written, shows
// the selected one, hands it to the editor on a double click or Enter, and deletes records.
// Closing the window destroys it; an open window follows every change of the file.
class SavedMessagesWindow final : public QWidget
{
    Q_OBJECT

public:
    SavedMessagesWindow(MessagesFile &messages, Prompts &prompts, const QString &title,
                        QWidget *parent = nullptr);

    // Appends the file's lines to the list. When the file is missing or unreadable it tells the
    // user, closes the window (which destroys it) and returns false.
    bool LoadMessageList();
    // Gives the window the program's skin, its labels as skinned copies.
    void applySkin();

Q_SIGNALS:
    // The user chose a record to load into the editor; its body is not empty.
    void messageLoaded(const SavedMessage &message);

private:
    void buildControls();
    void ShowSavedMessage();
    void LoadSavedMessage();
    void deleteSelectedMessage();
    void reloadMessageList();
    QString selectedLine() const;

    MessagesFile &m_messages;
    Prompts &m_prompts;
    QString m_title;
    QStringListModel *m_rows = nullptr;

    QLabel *Label2 = nullptr;
    std::array<QLabel *, 3> Label1{}; // elements 0 and 2; the design has no element 1
    QListView *List1 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtSubject = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;

    SkinLabelArray SkinLabel1{QStringLiteral("SkinLabel1"), this};
};
