#pragma once

#include "browser/pagetext.h"
#include "common/appfolder.h"
#include "common/brandinfo.h"
#include "common/textfile.h"
#include "formatting/markuptemplate.h"
#include "spelling/dictionaries.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class AutoInsert;
class AuxiliaryWindows;
class BrowserComponent;
class DownloadSaver;
class EditorState;
struct Failure;
class ForumList;
class MessageEditor;
class MainBrowserPane;
class MessagesFile;
class ProgramLife;
class Prompts;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;
class QToolButton;
class QWebEngineProfile;
struct SavedMessage;
class SavedMessagesWindow;
class ReplyWatcher;
class CheckSchedule;
class DesktopNotifier;
class ReplyNotices;
class WatchClock;
class SaveFileDialog;
class SettingsStore;
class SkinLabelArray;
class SpellChecker;
class SystemKeyring;
class StatusPanels;
class TabStrip;
class TemplateEditor;
class WebsiteWindow;

// What the main window works with, handed in so tests can use a temporary folder,
// settings file and recorded prompts.
struct MainWindowContext
{
    BrandInfo brand;
    AppFolder folder;
    SettingsStore *settings;
    Prompts *prompts;
    QWebEngineProfile *profile;
    // Decides when the program ends; the main window tells it of its own and its separate
    // browser window's closing.
    ProgramLife *life;
    // Where the spelling dictionaries are installed.
    QString dictionaryFolder = SystemDictionaryFolder;
};

// Form1: the editor, the forum and watched-post lists, the browser pane, menus and status bar.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const MainWindowContext &context);
    ~MainWindow() override;

    // Start-up: data files, lists, templates and the restored editor. On a data file that
    // cannot be created or read it tells the user and returns false.
    bool LoadMainWindow();
    // Behind the splash, once loaded: builds the help window when the settings ask for it and
    // paints both windows off screen once, so that the hand-over shows windows that are ready
    // and paint at once.
    void prepareToShow();
    // The splash's hand-over: shows this window, then the help window when the settings ask
    // for it; returns the windows shown.
    QList<QWidget *> showAfterSplash();

    // Rebuilds the dialect drop-down from the template names and selects "text".
    void updateInterface();

    // The message as it leaves the program: the editor's text with two line breaks,
    // converted to the selected dialect.
    QString outgoingMessage() const;

    void PreviewMessage();
    void CopyMessage();

Q_SIGNALS:
    // The window has closed and saved everything; exitRequested tells whether File > Exit
    // closed it, which ends the program even while the separate browser window is open.
    void closed(bool exitRequested);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void buildEditorFrame();
    void buildForumsPage();
    void buildPostsPage();
    void buildBrowserFrame();
    void buildMenus();
    void buildStatusBar();
    void applyLayout();
    void restoreEditor();
    void restoreWindowGeometry();
    void reportDataFileError(const Failure &failure, const QString &action);
    void UnloadMainWindow();
    // Whether the program may end although a download is still running: the user is asked.
    bool mayEndDownloads();
    void connectForums();
    void connectKeyring();
    void newMessage();
    void handleTabStrip2Click();
    void handleTabStrip1Click();
    // Shows the "Your Posts" page with its list on tab 1 (all posts) or 2 (new replies).
    void showPostsList(int tab);
    // The message as written and as it goes into a page, rich text where the dialect is HTML.
    OutgoingMessageText messageForPage() const;
    void connectLibrary();
    void SaveCurrentMessage();
    void openSavedMessages();
    void loadSavedMessage(const SavedMessage &message);
    void openTemplateEditor();
    void openWebsiteWindow();
    void connectWatcher();
    void connectScheduledChecks();
    void connectBrowserPane();
    void connectAppearance();
    void applyAppearance();
    void closeOtherWindows();

    MainWindowContext m_context;
    TemplateStore m_templates;
    EditorState *m_editorState = nullptr;
    // The forums and their logins, shown on the "Your Forums" page.
    ForumList *m_forums;
    // Where the forum passwords are kept while the user asks for the keyring.
    std::unique_ptr<SystemKeyring> m_keyring;
    // The spelling check of the message box.
    SpellChecker *m_spelling = nullptr;
    // The watched posts, shown on the "Your Posts" page.
    ReplyWatcher *m_watcher;
    // Scheduled checks and the desktop notices of new replies.
    std::unique_ptr<WatchClock> m_watchClock;
    CheckSchedule *m_schedule = nullptr;
    ReplyNotices *m_replyNotices = nullptr;
    DesktopNotifier *m_notifier = nullptr;
    MessagesFile *m_messages = nullptr;
    // Form3 and frmCustom while they are loaded; the main window owns them.
    QPointer<SavedMessagesWindow> m_savedMessagesWindow;
    QPointer<TemplateEditor> m_templateEditor;
    QPointer<WebsiteWindow> m_websiteWindow;
    AuxiliaryWindows *m_auxiliaryWindows = nullptr;
    // The browser pane's handlers, auto-insert and the dialog that places downloads.
    MainBrowserPane *m_browserPane = nullptr;
    AutoInsert *m_autoInsert = nullptr;
    std::unique_ptr<SaveFileDialog> m_saveFileDialog;
    DownloadSaver *m_downloads = nullptr;
    // File > Exit ends the program even while the separate browser window is open.
    bool m_exitRequested = false;

    // Controls, named as the window's designer named them.
    QToolButton *cmdMessage = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbConvert = nullptr;
    QToolButton *cmdPreview = nullptr;
    QToolButton *cmdCopy = nullptr;
    QToolButton *cmdSave = nullptr;
    QToolButton *cmdLoad = nullptr;
    QToolButton *cmdOptions = nullptr;
    QToolButton *Command1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    TabStrip *TabStrip2 = nullptr;
    QFrame *Frame3 = nullptr;
    QFrame *Frame4 = nullptr;
    StatusPanels *StatusBar1 = nullptr;

    QLineEdit *txtSubject = nullptr;
    MessageEditor *txtMessage = nullptr;
    std::array<QPushButton *, 4> cmdPaste{};

    QPushButton *cmdAdd2 = nullptr;
    QPushButton *cmdDel2 = nullptr;
    QLineEdit *txtUsername = nullptr;
    QLineEdit *txtPassword = nullptr;
    QListView *lstPosts2 = nullptr;

    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    TabStrip *TabStrip1 = nullptr;
    QPushButton *cmdReplies = nullptr;
    QListView *lstPosts = nullptr;
    QListView *lstNew = nullptr;
    QCheckBox *chkSchedule = nullptr;
    QComboBox *cmbSchedule = nullptr;

    QLabel *Label5 = nullptr;
    QLineEdit *Text5 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QPushButton *Command7 = nullptr;
    QCheckBox *Check1 = nullptr;
    BrowserComponent *WebBrowser1 = nullptr;

    QList<QAction *> fileMenuItem;
    QList<QAction *> toolsMenuItem;
    QList<QAction *> viewMenuItem;
    QList<QAction *> aboutMenuItem;
    QList<QAction *> mnuAboutItem;
    QAction *mnuNotifyReplies = nullptr;

    // Skinned-label arrays whose templates sit on the window, in Frame1 and in Frame2.
    std::unique_ptr<SkinLabelArray> SkinLabel1;
    std::unique_ptr<SkinLabelArray> SkinLabel2;
    std::unique_ptr<SkinLabelArray> SkinLabel3;
};
