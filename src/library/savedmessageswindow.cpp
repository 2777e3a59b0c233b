#include "savedmessageswindow.h"

#include "appearance/applyskin.h"
#include "appearance/replacelabels.h"
#include "common/fileexists.h"
#include "common/prompts.h"
#include "widgets/captionfit.h"
#include "widgets/namedcontrols.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>

namespace {
// The window's client area, in twips: the list and the message box span its width.
constexpr float ClientWidth = 7395;
constexpr float ClientHeight = 5595;

} // namespace

SavedMessagesWindow::SavedMessagesWindow(MessagesFile &messages, Prompts &prompts,
                                         const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window), m_messages(messages), m_prompts(prompts), m_title(title)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("load a saved message"));
    // Closing the window unloads it; the next opening reads the file anew.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window takes the main window's font.
    setAttribute(Qt::WA_WindowPropagation);
    buildControls();

    connect(&m_messages, &MessagesFile::changed, this, &SavedMessagesWindow::reloadMessageList);
}

void SavedMessagesWindow::buildControls()
{
    const Twips twips = Twips::of(this);
    setFixedSize(twips.toPixels(ClientWidth), twips.toPixels(ClientHeight));

    Label2 = plainLabel(QStringLiteral("Label2"), QStringLiteral("Saved Messages"), this);
    QFont headingFont = Label2->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.5);
    Label2->setFont(headingFont);
    twips.place(Label2, {120, 60, 7155, 420});

    Label1[0] = plainLabel(QStringLiteral("Label1(0)"),
                           QStringLiteral("double-click the message you wish to load:"), this);
    twips.place(Label1[0], {120, 480, 7155, 240});
    Label1[2] = plainLabel(QStringLiteral("Label1(2)"),
                           QStringLiteral("click once to view the entire message"), this);
    twips.place(Label1[2], {120, 720, 7155, 240});

    List1 = named(new QListView(this), QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("Saved messages"));
    List1->setAccessibleDescription(
        QStringLiteral("Click a message to view it; double-click it or press Enter to load it"));
    m_rows = new QStringListModel(List1);
    List1->setModel(m_rows);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    twips.place(List1, {0, 960, 7395, 1620});

    Label3 = plainLabel(QStringLiteral("Label3"), QStringLiteral("Subject:"), this);
    twips.place(Label3, {120, 2655, 780, 255});
    txtSubject = named(new QLineEdit(this), QStringLiteral("txtSubject"));
    txtSubject->setReadOnly(true);
    Label3->setBuddy(txtSubject);
    twips.place(txtSubject, {900, 2640, 6495, 285});

    Text1 = named(new QPlainTextEdit(this), QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setAccessibleName(QStringLiteral("Message"));
    Text1->setAccessibleDescription(QStringLiteral("The whole of the selected message"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips.place(Text1, {0, 2940, 7395, 1635});

    Command1 =
        named(new QPushButton(QStringLiteral("delete message"), this), QStringLiteral("Command1"));
    twips.place(Command1, {60, 4680, 1395, 795});
    Command1->setAccessibleDescription(QStringLiteral("Delete the selected message"));
    KeepCaptionWhole(Command1);

    connect(List1, &QListView::clicked, this, &SavedMessagesWindow::ShowSavedMessage);
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SavedMessagesWindow::ShowSavedMessage);
    connect(List1, &QListView::doubleClicked, this, &SavedMessagesWindow::LoadSavedMessage);
    connect(Command1, &QPushButton::clicked, this, &SavedMessagesWindow::deleteSelectedMessage);

    // The keys a user expects of a list: Enter loads the row, Delete deletes it.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        connect(new QShortcut(key, List1, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, &SavedMessagesWindow::LoadSavedMessage);
    }
    connect(
        new QShortcut(QKeySequence(Qt::Key_Delete), List1, nullptr, nullptr, Qt::WidgetShortcut),
        &QShortcut::activated, this, &SavedMessagesWindow::deleteSelectedMessage);
}

bool SavedMessagesWindow::LoadMessageList()
{
    if (!FileExists(m_messages.path())) {
        m_prompts.show(QStringLiteral("you must first save a message before you can load one"),
                       m_title, Prompts::Icon::None, Prompts::Buttons::Ok);
        close();
        return false;
    }
    const std::optional<QStringList> records = m_messages.ReadRecords();
    if (!records) {
        close();
        return false;
    }
    m_rows->setStringList(m_rows->stringList() + *records);
    return true;
}

void SavedMessagesWindow::ShowSavedMessage()
{
    const std::optional<SavedMessage> message = ParseSavedMessage(selectedLine());
    if (!message)
        return;
    QString body = message->body;
    Text1->setPlainText(body.replace(CrLf, QStringLiteral("\n")));
    if (message->hasSubject)
        txtSubject->setText(message->subject);
}

void SavedMessagesWindow::LoadSavedMessage()
{
    const std::optional<SavedMessage> message = ParseSavedMessage(selectedLine());
    if (!message || message->body.isEmpty()) {
        m_prompts.show(QStringLiteral("cannot insert a blank message"), m_title,
                       Prompts::Icon::None, Prompts::Buttons::Ok);
        return;
    }
    Q_EMIT messageLoaded(*message);
}

void SavedMessagesWindow::deleteSelectedMessage()
{
    // A successful delete rewrites the file, and the list follows it through changed().
    m_messages.DeleteSavedMessage(selectedLine());
}

void SavedMessagesWindow::reloadMessageList()
{
    m_rows->setStringList({});
    LoadMessageList();
}

QString SavedMessagesWindow::selectedLine() const
{
    const QModelIndexList selected = List1->selectionModel()->selectedRows();
    return selected.isEmpty() ? QString() : selected.first().data().toString();
}

void SavedMessagesWindow::applySkin()
{
    ReplaceLabels(this, {&SkinLabel1}, false);
    ApplySkin(this);
}
