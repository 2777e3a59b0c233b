#include "mainwindow.h"

#include "appearance/applyskin.h"
#include "appearance/auxiliarywindows.h"
#include "appearance/helplinkscheme.h"
#include "appearance/helpwindow.h"
#include "appearance/programicon.h"
#include "appearance/replacelabels.h"
#include "appearance/skinlabel.h"
#include "browser/autoinsert.h"
#include "browser/browserbuttons.h"
#include "browser/browsercomponent.h"
#include "browser/browsercookiemirror.h"
#include "browser/downloadsaver.h"
#include "browser/mainbrowserpane.h"
#include "browser/savefiledialog.h"
#include "browser/websitewindow.h"
#include "common/prompts.h"
#include "common/settingsstore.h"
#include "common/textfile.h"
#include "formatting/convertmessage.h"
#include "formatting/templateeditor.h"
#include "forums/forumlist.h"
#include "forums/loginboxes.h"
#include "forums/systemkeyring.h"
#include "library/messagesfile.h"
#include "library/savedmessageswindow.h"
#include "shell/datafiles.h"
#include "shell/defaultmessage.h"
#include "shell/designedgeometry.h"
#include "shell/editorstate.h"
#include "shell/mainwindowlayout.h"
#include "shell/messageeditor.h"
#include "shell/programlife.h"
#include "shell/tabstrip.h"
#include "spelling/spellchecker.h"
#include "spelling/spellingmenus.h"
#include "watcher/checkschedule.h"
#include "watcher/desktopnotifier.h"
#include "watcher/replynotices.h"
#include "watcher/replywatcher.h"
#include "watcher/watchclock.h"
#include "widgets/designedfont.h"
#include "widgets/firstpaint.h"
#include "widgets/namedcontrols.h"
#include "widgets/placeover.h"
#include "widgets/showinfront.h"
#include "widgets/statuspanels.h"
#include "widgets/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QStringListModel>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineProfile>

namespace {
const QString WindowGeometryKey = QStringLiteral("windowGeometry");
const QString PasswordsInKeyringKey = QStringLiteral("passwordsInKeyring");
const QString ShowAllCaption = QStringLiteral("Show All");
const QString NewRepliesCaption = QStringLiteral("New Replies ");

// The schedule's controls sit in the place of cmdReplies, which is free on the "Show All" tab.
// The interval shows as a bare number of minutes: the row has no room for the unit.
constexpr TwipsRect chkScheduleRect{60, 1140, 2715, 315};
constexpr TwipsRect cmbScheduleRect{2775, 1140, 720, 315};

// A list over the rows a subsystem keeps.
QListView *listView(const QString &name, QWidget *parent, QAbstractItemModel *rows)
{
    auto *view = named(new QListView(parent), name);
    view->setModel(rows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

// The key works anywhere in the window, also while the page has the focus, and the menu shows
// it beside the caption.
QAction *menuItem(QMenu *menu, QList<QAction *> &items, const QString &arrayName,
                  const QString &caption, const QKeySequence &key = QKeySequence())
{
    QAction *action = menu->addAction(caption);
    action->setShortcut(key);
    action->setObjectName(QStringLiteral("%1(%2)").arg(arrayName).arg(items.size()));
    items.append(action);
    return action;
}
} // namespace

MainWindow::MainWindow(const MainWindowContext &context)
    : m_context(context),
      m_forums(new ForumList(context.folder, *context.prompts, context.brand.ProductName, this)),
      m_watcher(new ReplyWatcher(context.folder, context.prompts, FetchSettings(), this))
{
    // Watched threads are fetched with the browser's log-ins. The mirror reads the cookies kept
    // from earlier sessions before any page starts the engine's use of them.
    auto *browserCookies = new BrowserCookieMirror(context.profile, this);
    m_watcher->setCookieSource(browserCookies, browserCookies->userAgent());
    m_editorState = new EditorState(
        *m_context.settings, [this] { return txtMessage->text(); }, this);
    m_keyring = std::make_unique<SystemKeyring>(context.brand.ProductName);
    m_forums->setKeyring(m_keyring.get());
    m_spelling = new SpellChecker(context.dictionaryFolder, context.folder, *context.settings,
                                  *context.prompts, context.brand.ProductName,
                                  QLocale::system().name(), this);
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignedFont());
    buildControls();
    buildMenus();
    buildStatusBar();
    connectLibrary();
    connectForums();
    connectKeyring();
    connectWatcher();
    connectBrowserPane();
    connectAppearance();

    connect(m_context.settings, &SettingsStore::writeFailed, this, [this](const QString &message) {
        m_context.prompts->show(message, m_context.brand.ProductName, Prompts::Icon::Warning,
                                Prompts::Buttons::Ok);
    });

    const Twips twips = Twips::of(this);
    setMinimumSize(twips.toPixels(Designed::MinimumWidth), twips.toPixels(Designed::MinimumHeight));
    resize(twips.toPixels(Designed::ClientWidth),
           twips.toPixels(Designed::ClientHeight) + menuBar()->sizeHint().height());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    auto *central = named(new QWidget(this), QStringLiteral("centralWidget"));
    setCentralWidget(central);
    const Twips twips = Twips::of(this);

    cmdMessage = pictureButton(QStringLiteral("cmdMessage"), QStringLiteral("Auto-Insert"),
                               QStyle::SP_ArrowRight, central);
    cmdMessage->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    twips.place(cmdMessage, Designed::cmdMessage);
    cmdMessage->setToolTip(QStringLiteral(
        "Once you are on the page where you can post your message, click here to insert it."));

    Label2 = plainLabel(QStringLiteral("Label2"), QStringLiteral("as"), central);
    twips.place(Label2, Designed::Label2);

    cmbConvert = named(new QComboBox(central), QStringLiteral("cmbConvert"));
    twips.place(cmbConvert, Designed::cmbConvert);
    cmbConvert->setToolTip(
        QStringLiteral("Select the format you would like to use when your message is inserted."));
    cmbConvert->setAccessibleName(QStringLiteral("Message format"));

    struct PictureButton
    {
        QToolButton *&button;
        const char *name;
        const char *caption;
        QStyle::StandardPixmap icon;
        TwipsRect designed;
        const char *toolTip;
    };
    const PictureButton pictureButtons[] = {
        {cmdPreview, "cmdPreview", "Preview", QStyle::SP_FileDialogContentsView,
         Designed::cmdPreview, "See a preview of your message in the currently selected format"},
        {cmdCopy, "cmdCopy", "Copy", QStyle::SP_FileDialogDetailedView, Designed::cmdCopy,
         "Copy your message to the clipboard in the selected format"},
        {cmdSave, "cmdSave", "Save", QStyle::SP_DialogSaveButton, Designed::cmdSave,
         "Save the current message"},
        {cmdLoad, "cmdLoad", "Load", QStyle::SP_DialogOpenButton, Designed::cmdLoad,
         "Load a saved message"},
        {cmdOptions, "cmdOptions", "Options", QStyle::SP_FileDialogListView, Designed::cmdOptions,
         "Options"},
    };
    for (const PictureButton &entry : pictureButtons) {
        entry.button = pictureButton(QLatin1String(entry.name), QLatin1String(entry.caption),
                                     entry.icon, central);
        twips.place(entry.button, entry.designed);
        entry.button->setToolTip(QLatin1String(entry.toolTip));
    }
    cmdOptions->setAccessibleDescription(QStringLiteral("Edit the message templates"));

    Command1 =
        pictureButton(QStringLiteral("Command1"), QString(), QStyle::SP_DriveNetIcon, central);
    Command1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    twips.place(Command1, Designed::Command1);
    Command1->setToolTip(QStringLiteral("Visit us!"));
    connect(Command1, &QToolButton::clicked, this, &MainWindow::openWebsiteWindow);

    Frame1 =
        named(new QGroupBox(QStringLiteral("Message Editor"), central), QStringLiteral("Frame1"));
    twips.place(Frame1, Designed::Frame1);
    buildEditorFrame();

    Frame2 = named(new QGroupBox(QStringLiteral("Browser"), central), QStringLiteral("Frame2"));
    twips.place(Frame2, Designed::Frame2);
    buildBrowserFrame();

    TabStrip2 = named(
        new TabStrip({QStringLiteral("Your Forums"), QStringLiteral("Your Posts")}, true, central),
        QStringLiteral("TabStrip2"));
    twips.place(TabStrip2, Designed::TabStrip2);
    connect(TabStrip2, &TabStrip::clicked, this, &MainWindow::handleTabStrip2Click);

    // The pages lie over the tab strip's page area.
    Frame4 = named(new QFrame(central), QStringLiteral("Frame4"));
    twips.place(Frame4, Designed::Frame4);
    buildForumsPage();

    Frame3 = named(new QFrame(central), QStringLiteral("Frame3"));
    twips.place(Frame3, Designed::Frame3);
    buildPostsPage();
    Frame3->hide();
}

void MainWindow::buildEditorFrame()
{
    const Twips twips = Twips::of(this);
    auto *subjectLabel =
        plainLabel(QStringLiteral("lblSubject"), QStringLiteral("&Subject:"), Frame1);
    twips.place(subjectLabel, Designed::lblSubject);
    txtSubject = named(new QLineEdit(Frame1), QStringLiteral("txtSubject"));
    twips.place(txtSubject, Designed::txtSubject);
    subjectLabel->setBuddy(txtSubject);
    connect(txtSubject, &QLineEdit::textChanged, m_editorState, &EditorState::subjectChanged);

    const char *pasteToolTips[] = {
        "Click within the Subject field on the form you want to paste into, then click here.",
        "Click within the Username field on the form you want to paste into, then click here.",
        "Click within the Password field on the form you want to paste into, then click here.",
        "Click within the message area on the form you want to paste into, then click here."};
    for (int i = 0; i < 4; ++i) {
        cmdPaste[i] =
            named(new QPushButton(QStringLiteral("Paste")), QStringLiteral("cmdPaste(%1)").arg(i));
        cmdPaste[i]->setToolTip(QLatin1String(pasteToolTips[i]));
    }
    // The captions say "Paste"; a reader names what each one pastes.
    const char *pasteNames[] = {"Paste subject", "Paste user name", "Paste password",
                                "Paste message"};
    for (int i = 0; i < 4; ++i)
        cmdPaste[i]->setAccessibleName(QLatin1String(pasteNames[i]));
    cmdPaste[0]->setParent(Frame1);
    twips.place(cmdPaste[0], Designed::cmdPaste0);

    auto *messageLabel =
        plainLabel(QStringLiteral("lblMessage"), QStringLiteral("&Message:"), Frame1);
    twips.place(messageLabel, Designed::lblMessage);
    txtMessage = named(new MessageEditor(Frame1), QStringLiteral("txtMessage"));
    twips.place(txtMessage, Designed::txtMessage);
    txtMessage->setText(DefaultMessageText);
    txtMessage->setSpellChecker(m_spelling);
    messageLabel->setBuddy(txtMessage);

    cmdPaste[3]->setParent(Frame1);
    cmdPaste[3]->setText(QStringLiteral("Paste Message"));
    twips.place(cmdPaste[3], Designed::cmdPaste3);
}

void MainWindow::buildForumsPage()
{
    const Twips twips = Twips::of(this);
    cmdAdd2 = named(new QPushButton(QStringLiteral("Add Current URL"), Frame4),
                    QStringLiteral("cmdAdd2"));
    twips.place(cmdAdd2, Designed::cmdAdd2);
    cmdAdd2->setToolTip(QStringLiteral("Add the page shown to your forums"));
    cmdDel2 =
        named(new QPushButton(QStringLiteral("Remove URL"), Frame4), QStringLiteral("cmdDel2"));
    twips.place(cmdDel2, Designed::cmdDel2);
    cmdDel2->setToolTip(QStringLiteral("Remove the selected forum"));

    auto *userLabel =
        plainLabel(QStringLiteral("lblUsername"), QStringLiteral("Username:"), Frame4);
    twips.place(userLabel, Designed::lblUsername);
    txtUsername = named(new QLineEdit(Frame4), QStringLiteral("txtUsername"));
    twips.place(txtUsername, Designed::txtUsername);
    userLabel->setBuddy(txtUsername);
    cmdPaste[1]->setParent(Frame4);
    twips.place(cmdPaste[1], Designed::cmdPaste1);

    auto *passwordLabel =
        plainLabel(QStringLiteral("lblPassword"), QStringLiteral("Password:"), Frame4);
    twips.place(passwordLabel, Designed::lblPassword);
    txtPassword = named(new QLineEdit(Frame4), QStringLiteral("txtPassword"));
    twips.place(txtPassword, Designed::txtPassword);
    passwordLabel->setBuddy(txtPassword);
    cmdPaste[2]->setParent(Frame4);
    twips.place(cmdPaste[2], Designed::cmdPaste2);

    // The login boxes wait for a forum to be selected.
    txtUsername->setEnabled(false);
    txtPassword->setEnabled(false);

    lstPosts2 = listView(QStringLiteral("lstPosts2"), Frame4, m_forums->lstPosts2());
    lstPosts2->setAccessibleName(QStringLiteral("Your forums"));
    lstPosts2->setAccessibleDescription(QStringLiteral("Double-click a forum to open it"));
    twips.place(lstPosts2, Designed::lstPosts2);
}

void MainWindow::buildPostsPage()
{
    const Twips twips = Twips::of(this);
    cmdAdd =
        named(new QPushButton(QStringLiteral("Watch This Post"), Frame3), QStringLiteral("cmdAdd"));
    twips.place(cmdAdd, Designed::cmdAdd);
    cmdAdd->setToolTip(QStringLiteral("Watch the current URL"));
    cmdDel =
        named(new QPushButton(QStringLiteral("Remove Watch"), Frame3), QStringLiteral("cmdDel"));
    cmdDel->setAccessibleDescription(QStringLiteral("Stop watching the selected thread"));
    twips.place(cmdDel, Designed::cmdDel);

    TabStrip1 = named(new TabStrip({ShowAllCaption, NewRepliesCaption}, false, Frame3),
                      QStringLiteral("TabStrip1"));
    twips.place(TabStrip1, Designed::TabStrip1);
    connect(TabStrip1, &TabStrip::clicked, this, &MainWindow::handleTabStrip1Click);

    cmdReplies = named(new QPushButton(QStringLiteral("Check for new replies"), Frame3),
                       QStringLiteral("cmdReplies"));
    twips.place(cmdReplies, Designed::cmdReplies);
    cmdReplies->hide();

    lstPosts = listView(QStringLiteral("lstPosts"), Frame3, m_watcher->postsByTitle());
    lstPosts->setAccessibleName(QStringLiteral("Watched threads"));
    lstPosts->setAccessibleDescription(QStringLiteral("Double-click a thread to open it"));
    twips.place(lstPosts, Designed::lstPosts);
    lstNew = listView(QStringLiteral("lstNew"), Frame3, m_watcher->newRepliesByTitle());
    lstNew->setAccessibleName(QStringLiteral("New replies"));
    lstNew->setAccessibleDescription(
        QStringLiteral("Watched threads with new replies; double-click one to open it"));
    twips.place(lstNew, Designed::lstNew);
    lstNew->hide();

    chkSchedule = named(new QCheckBox(QStringLiteral("Check for new replies every"), Frame3),
                        QStringLiteral("chkSchedule"));
    twips.place(chkSchedule, chkScheduleRect);
    chkSchedule->setToolTip(QStringLiteral("Check the watched threads while Kelvadin runs"));
    cmbSchedule = named(new QComboBox(Frame3), QStringLiteral("cmbSchedule"));
    for (const int minutes : CheckSchedule::IntervalChoices)
        cmbSchedule->addItem(QString::number(minutes), minutes);
    twips.place(cmbSchedule, cmbScheduleRect);
    cmbSchedule->setToolTip(QStringLiteral("Minutes between checks"));
    cmbSchedule->setAccessibleName(QStringLiteral("Minutes between checks"));
}

void MainWindow::buildBrowserFrame()
{
    const Twips twips = Twips::of(this);
    Label5 = plainLabel(QStringLiteral("Label5"), QStringLiteral("URL:"), Frame2);
    twips.place(Label5, Designed::Label5);
    Text5 = named(new QLineEdit(Frame2), QStringLiteral("Text5"));
    Text5->setAccessibleName(QStringLiteral("Address"));
    Label5->setBuddy(Text5);
    twips.place(Text5, Designed::Text5);

    const BrowserButtons buttons =
        MakeBrowserButtons(Frame2, {Designed::Command3, Designed::Command4, Designed::Command5,
                                    Designed::Command6, Designed::Command7});
    Command3 = buttons.Command3;
    Command4 = buttons.Command4;
    Command5 = buttons.Command5;
    Command6 = buttons.Command6;
    Command7 = buttons.Command7;

    Check1 = named(new QCheckBox(QStringLiteral("No Popups"), Frame2), QStringLiteral("Check1"));
    Check1->setChecked(true);
    Check1->setAccessibleDescription(QStringLiteral("Block the windows pages try to open"));
    twips.place(Check1, Designed::Check1);

    WebBrowser1 = new BrowserComponent(m_context.profile, Frame2);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->widget()->setObjectName(QStringLiteral("WebBrowser1View"));
    WebBrowser1->widget()->setAccessibleName(QStringLiteral("Web page"));
    twips.place(WebBrowser1->widget(), Designed::WebBrowser1);
    AddBrowserKeys(buttons, Text5, WebBrowser1->widget());
}

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(menuItem(file, fileMenuItem, QStringLiteral("fileMenuItem"),
                     QStringLiteral("&New Message"), QKeySequence::New),
            &QAction::triggered, this, &MainWindow::newMessage);
    menuItem(file, fileMenuItem, QStringLiteral("fileMenuItem"), QStringLiteral("&Save Message"),
             QKeySequence::Save);
    menuItem(file, fileMenuItem, QStringLiteral("fileMenuItem"), QStringLiteral("&Load Message"),
             QKeySequence::Open);
    // Exit ends the program through the same steps as closing the window, so nothing is lost,
    // and ends it even while the separate browser window is open.
    connect(menuItem(file, fileMenuItem, QStringLiteral("fileMenuItem"), QStringLiteral("E&xit"),
                     QKeySequence::Quit),
            &QAction::triggered, this, [this] {
                m_exitRequested = true;
                close();
            });

    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    const QString toolsItems[] = {
        QStringLiteral("&Preview"),       QStringLiteral("Auto &Insert"),
        QStringLiteral("&Check Replies"), QStringLiteral("&Options"),
        QStringLiteral("Paste Message"),  QStringLiteral("Paste Subject"),
        QStringLiteral("Paste Username"), QStringLiteral("Paste Password")};
    const QKeySequence toolsKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_P),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return),
                                      QKeySequence(Qt::Key_F9)};
    for (qsizetype index = 0; index < std::ssize(toolsItems); ++index) {
        // Groups: insert and preview, replies, options, paste.
        if (index == 2 || index == 3 || index == 4)
            tools->addSeparator();
        menuItem(tools, toolsMenuItem, QStringLiteral("toolsMenuItem"), toolsItems[index],
                 index < std::ssize(toolsKeys) ? toolsKeys[index] : QKeySequence());
    }
    connect(toolsMenuItem[0], &QAction::triggered, this, &MainWindow::PreviewMessage);
    tools->addSeparator();
    QMenu *spelling = tools->addMenu(QStringLiteral("Spe&lling"));
    spelling->setObjectName(QStringLiteral("mnuSpelling"));
    FillLanguageMenu(spelling, *m_spelling);
    menuItem(tools, toolsMenuItem, QStringLiteral("toolsMenuItem"),
             QStringLiteral("&Keep forum passwords in the system keyring"))
        ->setCheckable(true);

    // Whether new replies found in the background are told on the desktop.
    tools->addSeparator();
    mnuNotifyReplies = tools->addAction(QStringLiteral("Notify me of new replies"));
    mnuNotifyReplies->setObjectName(QStringLiteral("mnuNotifyReplies"));
    mnuNotifyReplies->setCheckable(true);

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    const QString viewItems[] = {QStringLiteral("&Saved Messages"), QStringLiteral("&All posts"),
                                 QStringLiteral("&Replies"), QStringLiteral("&Templates")};
    for (const QString &caption : viewItems)
        menuItem(view, viewMenuItem, QStringLiteral("viewMenuItem"), caption);
    menuItem(view, viewMenuItem, QStringLiteral("viewMenuItem"),
             QStringLiteral("Threads &Not Checked"))
        ->setEnabled(false);
    connect(viewMenuItem[1], &QAction::triggered, this, [this] { showPostsList(1); });
    connect(viewMenuItem[2], &QAction::triggered, this, [this] { showPostsList(2); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    menuItem(help, aboutMenuItem, QStringLiteral("aboutMenuItem"), QStringLiteral("View &Help"),
             QKeySequence::HelpContents);

    QMenu *about = menuBar()->addMenu(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    menuItem(about, mnuAboutItem, QStringLiteral("mnuAboutItem"),
             QStringLiteral("About this software"));

    connect(cmdPreview, &QToolButton::clicked, this, &MainWindow::PreviewMessage);
    connect(cmdCopy, &QToolButton::clicked, this, &MainWindow::CopyMessage);
}

void MainWindow::buildStatusBar()
{
    StatusBar1 = named(new StatusPanels(this), QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
}

bool MainWindow::LoadMainWindow()
{
    const BrandInfo &brand = m_context.brand;
    setWindowIcon(ProgramIcon());
    setWindowTitle(brand.mainWindowTitle());
    Command1->setText(brand.visitCaption());
    WebBrowser1->Navigate(brand.firstPage());

    StatusBar1->addPanel();
    StatusBar1->addPanel();

    if (const std::optional<Failure> uncreated = EnsureDataFiles(m_context.folder)) {
        reportDataFileError(*uncreated, QStringLiteral("created"));
        return false;
    }

    // Read in the order the program has always read them; the first that fails stops the start.
    std::optional<Failure> unreadable = m_watcher->LoadPosts();
    if (!unreadable)
        unreadable = m_forums->LoadForums();
    if (!unreadable)
        unreadable = m_watcher->LoadSizes();
    if (unreadable) {
        reportDataFileError(*unreadable, QStringLiteral("read"));
        return false;
    }
    // Without their titles the threads show by their addresses; the program goes on.
    if (const std::optional<Failure> titles = m_watcher->LoadTitles())
        reportDataFileError(*titles, QStringLiteral("read"));
    if (m_context.settings->value(SettingsStore::SettingsSection, PasswordsInKeyringKey,
                                  QString()) == QLatin1String("1")) {
        toolsMenuItem[8]->setChecked(true);
        m_forums->startWithPasswordsInKeyring();
    }

    LoadTemplates(m_templates, *m_context.settings);
    updateInterface();
    restoreEditor();
    restoreWindowGeometry();
    applyLayout();
    applyAppearance();
    return true;
}

void MainWindow::reportDataFileError(const Failure &failure, const QString &action)
{
    m_context.prompts->show(FailureMessage(failure, action), m_context.brand.ProductName,
                            Prompts::Icon::Critical, Prompts::Buttons::Ok);
}

void MainWindow::restoreEditor()
{
    const EditorState::Restored restored = m_editorState->restore(m_templates.dialectNames());
    txtSubject->setText(restored.subject);
    if (restored.message)
        txtMessage->setText(*restored.message);
    cmbConvert->setCurrentIndex(restored.dialectRow);
    connect(txtMessage, &QPlainTextEdit::textChanged, m_editorState, &EditorState::messageEdited);
}

// The window comes back where the user left it, maximized or not; the first start keeps the
// designed size.
void MainWindow::restoreWindowGeometry()
{
    const QByteArray geometry = QByteArray::fromBase64(
        m_context.settings->value(SettingsStore::SettingsSection, WindowGeometryKey, QString())
            .toLatin1());
    // The first time the window opens in the middle of the screen, where the windows opened
    // over it find it, rather than wherever the window manager puts it later.
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        PlaceOver(this, nullptr);
}

void MainWindow::updateInterface()
{
    cmbConvert->clear();
    cmbConvert->addItems(m_templates.dialectNames());
    cmbConvert->setCurrentIndex(0);
}

QString MainWindow::outgoingMessage() const
{
    return OutgoingMessage(txtMessage->text(), cmbConvert->currentText(), m_templates);
}

OutgoingMessageText MainWindow::messageForPage() const
{
    const auto kind = DialectWritesHtml(cmbConvert->currentText(), m_templates)
                          ? BrowserComponent::TextKind::Html
                          : BrowserComponent::TextKind::Plain;
    return {txtMessage->text(), PageText(outgoingMessage(), kind)};
}

void MainWindow::PreviewMessage()
{
    m_context.prompts->showText(outgoingMessage(), QStringLiteral("message preview"),
                                Prompts::Icon::None);
}

void MainWindow::CopyMessage()
{
    QGuiApplication::clipboard()->setText(outgoingMessage());
}

void MainWindow::newMessage()
{
    txtMessage->clear();
    txtSubject->clear();
}

void MainWindow::handleTabStrip2Click()
{
    const bool postsPage = TabStrip2->selectedIndex() == 2;
    Frame3->setVisible(postsPage);
    Frame4->setVisible(!postsPage);
}

// The "Your Posts" page with the chosen list, from whichever page was shown.
void MainWindow::showPostsList(int tab)
{
    TabStrip2->setSelectedIndex(2);
    TabStrip1->setSelectedIndex(tab);
}

void MainWindow::handleTabStrip1Click()
{
    const QString caption = TabStrip1->selectedCaption();
    const bool showAll = caption == ShowAllCaption;
    if (!showAll && caption != NewRepliesCaption)
        return;
    cmdAdd->setVisible(showAll);
    cmdDel->setVisible(showAll);
    cmdReplies->setVisible(!showAll);
    chkSchedule->setVisible(showAll);
    cmbSchedule->setVisible(showAll);
    lstPosts->setVisible(showAll);
    lstNew->setVisible(!showAll);
}

void MainWindow::connectLibrary()
{
    m_messages = new MessagesFile(m_context.folder, *m_context.prompts, m_context.brand.ProductName,
                                  {}, this);
    connect(fileMenuItem[1], &QAction::triggered, this, &MainWindow::SaveCurrentMessage);
    connect(cmdSave, &QToolButton::clicked, this, &MainWindow::SaveCurrentMessage);
    for (QAction *item : {fileMenuItem[2], viewMenuItem[0]})
        connect(item, &QAction::triggered, this, &MainWindow::openSavedMessages);
    connect(cmdLoad, &QToolButton::clicked, this, &MainWindow::openSavedMessages);
    for (QAction *item : {toolsMenuItem[3], viewMenuItem[3]})
        connect(item, &QAction::triggered, this, &MainWindow::openTemplateEditor);
    connect(cmdOptions, &QToolButton::clicked, this, &MainWindow::openTemplateEditor);
}

void MainWindow::SaveCurrentMessage()
{
    if (m_messages->SaveMessage(txtMessage->text(), txtSubject->text()))
        StatusBar1->setPanelText(1, QStringLiteral("MESSAGE SAVED"));
}

void MainWindow::openSavedMessages()
{
    // A Form3 that is not shown has closed itself and is on its way out.
    if (!m_savedMessagesWindow || !m_savedMessagesWindow->isVisible()) {
        auto *window = new SavedMessagesWindow(*m_messages, *m_context.prompts,
                                               m_context.brand.ProductName, this);
        connect(window, &SavedMessagesWindow::messageLoaded, this, &MainWindow::loadSavedMessage);
        if (!window->LoadMessageList())
            return;
        if (m_context.brand.SkinningEnabled)
            window->applySkin();
        PlaceOver(window, this);
        m_savedMessagesWindow = window;
    }
    ShowInFront(m_savedMessagesWindow);
}

void MainWindow::loadSavedMessage(const SavedMessage &message)
{
    txtMessage->setText(message.body);
    // Through the subject box, so the subject is stored like a typed one.
    if (message.hasSubject)
        txtSubject->setText(message.subject);
}

// A child window of this one, so it closes with the program, but it outlives this window's own
// closing: the program goes on while it is open.
void MainWindow::openWebsiteWindow()
{
    if (!m_websiteWindow) {
        m_websiteWindow = new WebsiteWindow(m_context.brand, m_context.profile, this);
        m_context.life->setSeparateBrowserWindow(m_websiteWindow.data(), &WebsiteWindow::closed);
        PlaceOver(m_websiteWindow, this);
    }
    ShowInFront(m_websiteWindow);
}

void MainWindow::openTemplateEditor()
{
    if (!m_templateEditor) {
        m_templateEditor = new TemplateEditor(m_templates, *m_context.settings, this);
        connect(m_templateEditor, &TemplateEditor::templatesApplied, this,
                &MainWindow::updateInterface);
        if (m_context.brand.SkinningEnabled)
            m_templateEditor->applySkin();
        PlaceOver(m_templateEditor, this);
    }
    ShowInFront(m_templateEditor);
}

// The posts page shows the watcher's lists and forwards its commands to it.
void MainWindow::connectWatcher()
{
    for (QListView *view : {lstPosts, lstNew}) {
        connect(view, &QListView::clicked, m_watcher, &ReplyWatcher::ShowAddress);
        // A double click or Enter.
        connect(view, &QListView::activated, m_watcher, &ReplyWatcher::OpenPost);
    }
    connect(m_watcher, &ReplyWatcher::postOpened, WebBrowser1, &BrowserComponent::Navigate);
    connect(m_watcher, &ReplyWatcher::panelTextChanged, StatusBar1, &StatusPanels::setPanelText);
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        m_watcher->WatchCurrentPage(WebBrowser1->LocationURL(), WebBrowser1->LocationName());
    });
    // A watched thread takes the title its page shows whenever it is opened.
    const auto recordTitle = [this] {
        m_watcher->RecordTitle(WebBrowser1->LocationURL(), WebBrowser1->LocationName());
    };
    connect(WebBrowser1, &BrowserComponent::DownloadComplete, m_watcher, recordTitle);
    connect(WebBrowser1, &BrowserComponent::TitleChange, m_watcher, recordTitle);
    connect(cmdDel, &QPushButton::clicked, this, [this] {
        const QModelIndexList selected = lstPosts->selectionModel()->selectedIndexes();
        m_watcher->RemoveWatch(selected.isEmpty() ? -1 : selected.first().row());
    });
    connect(cmdReplies, &QPushButton::clicked, m_watcher, &ReplyWatcher::StartReplyCheck);
    // The results show on the posts page, whichever page was shown.
    connect(toolsMenuItem[2], &QAction::triggered, this, [this] {
        TabStrip2->setSelectedIndex(2);
        TabStrip1->setSelectedIndex(2);
        m_watcher->StartReplyCheck();
    });
    connectScheduledChecks();
}

// The schedule and the notices live in the watcher's folder; the window shows their switches,
// and a notice's click brings it to the front on the new replies.
void MainWindow::connectScheduledChecks()
{
    m_watchClock = std::make_unique<SystemWatchClock>();
    m_schedule = new CheckSchedule(*m_watcher, *m_context.settings, *m_watchClock, this);
    chkSchedule->setChecked(m_schedule->isOn());
    cmbSchedule->setCurrentIndex(
        static_cast<int>(CheckSchedule::IntervalChoices.indexOf(m_schedule->intervalMinutes())));
    connect(chkSchedule, &QCheckBox::toggled, m_schedule, &CheckSchedule::setOn);
    connect(cmbSchedule, &QComboBox::currentIndexChanged, m_schedule, [this](int index) {
        m_schedule->setIntervalMinutes(cmbSchedule->itemData(index).toInt());
    });
    // The threads the last run could not check: a click on the status panel that counts them,
    // or View > Threads Not Checked.
    connect(StatusBar1, &StatusPanels::panelClicked, m_watcher, [this](int panel) {
        if (panel == 1)
            m_watcher->ShowNotChecked();
    });
    connect(viewMenuItem[4], &QAction::triggered, m_watcher, &ReplyWatcher::ShowNotChecked);
    connect(m_watcher, &ReplyWatcher::replyCheckFinished, viewMenuItem[4],
            [this](ReplyWatcher::RunKind, int, int notChecked) {
                viewMenuItem[4]->setEnabled(notChecked > 0);
                StatusBar1->panel(1)->setToolTip(
                    notChecked > 0 ? QStringLiteral("Click to see the threads not checked")
                                   : QString());
            });

    m_replyNotices = new ReplyNotices(
        *m_watcher, *m_context.settings, [this] { return isActiveWindow(); }, this);
    mnuNotifyReplies->setChecked(m_replyNotices->isOn());
    connect(mnuNotifyReplies, &QAction::toggled, m_replyNotices, &ReplyNotices::setOn);
    m_notifier = new DesktopNotifier({m_context.brand.ProductName, QStringLiteral(KELVADIN_APP_ID),
                                      QStringLiteral(KELVADIN_APP_ID)},
                                     QDBusConnection::sessionBus(), this);
    connect(m_replyNotices, &ReplyNotices::noticeReady, m_notifier, &DesktopNotifier::notify);
    connect(m_notifier, &DesktopNotifier::activated, this, [this] {
        ShowInFront(this);
        showPostsList(2);
    });
}

// The browser buttons, the status texts and the message tools work on the pane's page.
void MainWindow::connectBrowserPane()
{
    m_browserPane = new MainBrowserPane(WebBrowser1,
                                        {[this] { return txtSubject->text(); },
                                         [this] { return txtUsername->text(); },
                                         [this] { return txtPassword->text(); },
                                         [this] {
                                             return messageForPage().converted;
                                         }},
                                        this);
    m_autoInsert = new AutoInsert(
        WebBrowser1, m_browserPane, m_context.folder, m_context.prompts,
        [this] { return messageForPage(); }, this);
    m_saveFileDialog = std::make_unique<FileDialogSaveFileDialog>(this);
    m_downloads =
        new DownloadSaver(m_context.profile, m_saveFileDialog.get(), m_context.prompts, this);

    const auto go = [this] {
        m_browserPane->Go(Text5->text());
    };
    connect(Command3, &QPushButton::clicked, this, go);
    connect(Text5, &QLineEdit::returnPressed, this, go);
    connect(Command4, &QPushButton::clicked, m_browserPane, &MainBrowserPane::GoBack);
    connect(Command5, &QPushButton::clicked, m_browserPane, &MainBrowserPane::GoForward);
    connect(Command6, &QPushButton::clicked, m_browserPane, &MainBrowserPane::Stop);
    connect(Command7, &QPushButton::clicked, m_browserPane, &MainBrowserPane::Refresh);
    m_browserPane->setPopupsBlocked(Check1->isChecked());
    connect(Check1, &QCheckBox::toggled, m_browserPane, &MainBrowserPane::setPopupsBlocked);
    connect(m_browserPane, &MainBrowserPane::addressChanged, this, [this](const QString &address) {
        Text5->setText(address);
        // A long address shows from its start, which tells where the page is.
        Text5->setCursorPosition(0);
    });
    connect(m_browserPane, &MainBrowserPane::connectionTextChanged, this,
            [this](const QString &text) { StatusBar1->setPanelText(1, text); });
    connect(m_browserPane, &MainBrowserPane::statusTextChanged, this,
            [this](const QString &text) { StatusBar1->setPanelText(2, text); });

    connect(m_browserPane, &MainBrowserPane::watchRequested, m_watcher,
            [this](const QString &address) {
                m_watcher->WatchCurrentPage(address);
                m_watcher->RecordTitle(WebBrowser1->LocationURL(), WebBrowser1->LocationName());
            });
    // An opened watched post is measured again once it shows.
    connect(m_watcher, &ReplyWatcher::postOpened, m_browserPane,
            &MainBrowserPane::armForWatchedPost);

    connect(cmdMessage, &QToolButton::clicked, m_autoInsert, &AutoInsert::run);
    connect(toolsMenuItem[1], &QAction::triggered, m_autoInsert, &AutoInsert::run);
    // Buttons 0 to 3, then Tools: Paste Message, Subject, Username and Password.
    const auto pasteOnClick = [this](auto *sender, auto signal, int index) {
        connect(sender, signal, m_browserPane,
                [this, index] { m_browserPane->PasteIntoFocusedField(index); });
    };
    for (int index = 0; index < static_cast<int>(cmdPaste.size()); ++index)
        pasteOnClick(cmdPaste[index], &QPushButton::clicked, index);
    const int menuPasteIndexes[] = {3, 0, 1, 2};
    for (int item = 0; item < 4; ++item)
        pasteOnClick(toolsMenuItem[4 + item], &QAction::triggered, menuPasteIndexes[item]);
}

void MainWindow::connectAppearance()
{
    SkinLabel1 = std::make_unique<SkinLabelArray>(QStringLiteral("SkinLabel1"), centralWidget());
    SkinLabel2 = std::make_unique<SkinLabelArray>(QStringLiteral("SkinLabel2"), Frame1);
    SkinLabel3 = std::make_unique<SkinLabelArray>(QStringLiteral("SkinLabel3"), Frame2);
    m_auxiliaryWindows = new AuxiliaryWindows(m_context.brand, m_context.folder, m_context.settings,
                                              m_context.prompts, this);
    connect(aboutMenuItem[0], &QAction::triggered, m_auxiliaryWindows, &AuxiliaryWindows::showHelp);
    connect(mnuAboutItem[0], &QAction::triggered, m_auxiliaryWindows, &AuxiliaryWindows::showAbout);
    // The welcome page's help link.
    auto *helpLinks = new HelpLinkScheme(this);
    m_context.profile->removeUrlScheme(HelpLinkScheme::Scheme);
    m_context.profile->installUrlSchemeHandler(HelpLinkScheme::Scheme, helpLinks);
    connect(helpLinks, &HelpLinkScheme::helpRequested, m_auxiliaryWindows,
            &AuxiliaryWindows::showHelp);
}

// Start-up's last step: the skin.
void MainWindow::applyAppearance()
{
    if (m_context.brand.SkinningEnabled) {
        ReplaceLabels(this, {SkinLabel1.get(), SkinLabel2.get(), SkinLabel3.get()}, true);
        ApplySkin(this);
    }
}

void MainWindow::prepareToShow()
{
    m_auxiliaryWindows->prepareHelpAtStartUp();
    PaintOffScreen(this);
    if (HelpWindow *help = m_auxiliaryWindows->helpWindow())
        PaintOffScreen(help);
}

QList<QWidget *> MainWindow::showAfterSplash()
{
    FillUntilFirstPaint(this);
    show();
    QList<QWidget *> shown{this};
    // Built behind the splash like this window, the help window shows up with it, above it.
    if (QWidget *help = m_auxiliaryWindows->showHelpAtStartUp())
        shown.append(help);
    return shown;
}

void MainWindow::closeOtherWindows()
{
    m_context.life->closeSplashWindow();
    if (m_templateEditor)
        m_templateEditor->close();
    m_auxiliaryWindows->closeHelp();
    if (m_savedMessagesWindow)
        m_savedMessagesWindow->close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const bool programEnds = m_exitRequested || !m_context.life->separateBrowserWindowVisible();
    if (programEnds && !mayEndDownloads()) {
        m_exitRequested = false;
        event->ignore();
        return;
    }
    // A page's script dialog never holds the program back.
    WebBrowser1->endPageDialogs();
    UnloadMainWindow();
    closeOtherWindows();
    event->accept();
    Q_EMIT closed(m_exitRequested);
}

bool MainWindow::mayEndDownloads()
{
    return !m_downloads->isDownloading() ||
           m_context.prompts->show(QStringLiteral("A download is still running. Quit anyway?"),
                                   m_context.brand.ProductName, Prompts::Icon::Question,
                                   Prompts::Buttons::YesNo) == Prompts::Answer::Yes;
}

void MainWindow::UnloadMainWindow()
{
    // Every step runs even when an earlier one failed; a failed write keeps the old file.
    m_watcher->SavePosts();
    m_forums->SaveForums(ForumList::FailureReport::Always);
    m_watcher->SaveSizes();
    m_editorState->storeAtShutdown(cmbConvert->currentIndex(), cmbConvert->currentText());
    m_context.settings->setValue(SettingsStore::SettingsSection, WindowGeometryKey,
                                 QString::fromLatin1(saveGeometry().toBase64()));
    m_context.settings->sync();
}

void MainWindow::connectForums()
{
    SetUpLoginBoxes(txtUsername, txtPassword);
    // The list shares the forum list's selection, so a removal can clear it before the rows go.
    QItemSelectionModel *ownSelection = lstPosts2->selectionModel();
    lstPosts2->setSelectionModel(m_forums->selection());
    delete ownSelection;

    connect(cmdAdd2, &QPushButton::clicked, this,
            [this] { m_forums->AddCurrentForum(WebBrowser1->LocationURL()); });
    connect(cmdDel2, &QPushButton::clicked, m_forums, &ForumList::RemoveForum);
    // Double click, or Enter on the keyboard.
    connect(lstPosts2, &QListView::activated, this,
            [this](const QModelIndex &index) { m_forums->OpenForum(index.row()); });
    connect(m_forums, &ForumList::navigationRequested, WebBrowser1, &BrowserComponent::Navigate);
    connect(m_forums, &ForumList::statusText, this,
            [this](const QString &text) { StatusBar1->setPanelText(2, text); });
    connect(m_forums, &ForumList::loginShown, this,
            [this](const QString &userName, const QString &password) {
                txtUsername->setText(userName);
                txtPassword->setText(password);
            });
    connect(m_forums, &ForumList::loginBoxesEnabled, txtUsername, &QWidget::setEnabled);
    connect(m_forums, &ForumList::loginBoxesEnabled, txtPassword, &QWidget::setEnabled);
    // The user's edits only: the program's own filling of the boxes stores nothing.
    const auto storeLogin = [this] {
        m_forums->StoreLogin(txtUsername->text(), txtPassword->text());
    };
    connect(txtUsername, &QLineEdit::textEdited, this, storeLogin);
    connect(txtPassword, &QLineEdit::textEdited, this, storeLogin);
}

// Tools > Keep forum passwords in the system keyring moves them; the forum list says where they
// are afterwards, which the menu shows and the settings keep. While they move the forums page
// takes no changes, and a password still being read cannot be pasted.
void MainWindow::connectKeyring()
{
    QAction *inKeyring = toolsMenuItem[8];
    connect(inKeyring, &QAction::triggered, m_forums, &ForumList::setPasswordsInKeyring);
    connect(m_forums, &ForumList::passwordsInKeyringChanged, this, [this, inKeyring](bool on) {
        inKeyring->setChecked(on);
        m_context.settings->setValue(SettingsStore::SettingsSection, PasswordsInKeyringKey,
                                     on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(m_forums, &ForumList::busyChanged, this, [this, inKeyring](bool busy) {
        Frame4->setEnabled(!busy);
        inKeyring->setEnabled(!busy);
    });
    connect(m_forums, &ForumList::passwordPending, this, [this](bool pending) {
        cmdPaste[2]->setEnabled(!pending);
        toolsMenuItem[7]->setEnabled(!pending);
    });
}

// The layout reads the window's outer size, which includes the frame the window manager adds.
// The frame becomes known only after the window is shown and may change later, which Qt
// reports as a move, so the layout runs again on each of these.
bool MainWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::WindowStateChange:
        applyLayout();
        break;
    default:
        break;
    }
    return handled;
}

void MainWindow::applyLayout()
{
    if (isMinimized())
        return;
    const Twips twips = Twips::of(this);
    const QSize outer = frameGeometry().size();
    const MainWindowLayout layout =
        LayoutMainWindow({twips.fromPixels(outer.width()), twips.fromPixels(outer.height()),
                          twips.fromPixels(StatusBar1->height())});

    const auto setHeight = [&twips](QWidget *widget, float height) {
        widget->resize(widget->width(), twips.toPixels(height));
    };
    const auto setWidth = [&twips](QWidget *widget, float width) {
        widget->resize(twips.toPixels(width), widget->height());
    };
    setHeight(Frame3, layout.frame3Height);
    setHeight(Frame4, layout.frame3Height);
    setHeight(lstPosts, layout.lstPostsHeight);
    setHeight(lstPosts2, layout.lstPosts2Height);
    setHeight(lstNew, layout.lstPostsHeight);
    Frame2->resize(twips.toPixels(layout.frame2Width), twips.toPixels(layout.frame2Height));
    WebBrowser1->widget()->resize(twips.toPixels(layout.webBrowserWidth),
                                  twips.toPixels(layout.webBrowserHeight));
    StatusBar1->setPanelWidth(1, twips.toPixels(layout.panel1Width));
    StatusBar1->setPanelWidth(2, twips.toPixels(layout.panel2Width));
    setWidth(Text5, layout.text5Width);
    Command3->move(twips.toPixels(layout.command3Left), Command3->y());
    setWidth(Command1, layout.command1Width);
    setHeight(TabStrip2, layout.tabStrip2Height);
}
