#include "browser/browsercomponent.h"
#include "browser/browserprofile.h"
#include "browser/pagedialogs.h"
#include "pageprobe.h"
#include "support/localhttpserver.h"
#include "support/tempappfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

constexpr int Timeout = 20000;

// What the user saw of one dialog.
struct SeenDialog
{
    QString title;
    QString text;
    bool stopOffered = false;
    bool paneEnabled = true;
};

QDialog *openPageDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("pageDialog") && window->isVisible())
            return qobject_cast<QDialog *>(window);
    }
    return nullptr;
}

} // namespace

// The user answers each page dialog as it comes up; answer() decides how.
class DialogAnswerer
{
public:
    using Answer = std::function<void(QDialog *, int index)>;

    DialogAnswerer(QWidget *pane, Answer answer) : m_pane(pane), m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QDialog *dialog = openPageDialog();
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            const auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("pageDialogStop"));
            seen.append({dialog->windowTitle(), dialog->findChild<QLabel *>()->text(),
                         stop != nullptr, m_pane->isEnabled()});
            m_answer(dialog, int(seen.size()) - 1);
        });
        m_poll.start(10);
    }

    QList<SeenDialog> seen;

private:
    QWidget *m_pane;
    Answer m_answer;
    QTimer m_poll;
    QPointer<QDialog> m_last;
};

class TestPageDialogs : public QObject
{
    Q_OBJECT

public:
    explicit TestPageDialogs(const AppFolder &folder) : m_folder(folder) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void dialogsAnswerThePage();
    void pageInARowCanBeStopped();
    void endedDialogsAnswerAtOnce();

private:
    QVariant evaluate(const QString &script) const
    {
        return EvaluateInPage(view()->page(), script, Timeout);
    }
    QWebEngineView *view() const { return qobject_cast<QWebEngineView *>(m_browser->widget()); }
    bool load(const QString &path);

    AppFolder m_folder;
    LocalHttpServer m_server;
    QWebEngineProfile *m_profile = nullptr;
    std::unique_ptr<QWidget> m_host;
    BrowserComponent *m_browser = nullptr;
};

void TestPageDialogs::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setResponse("/page", LocalHttpServer::html("<title>Page</title><p>page</p>"));
    m_profile = CreateBrowserProfile(m_folder, this);
}

void TestPageDialogs::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
    m_browser = new BrowserComponent(m_profile, m_host.get());
    m_browser->widget()->resize(400, 300);
    m_host->show();
    QVERIFY(load(QStringLiteral("/page")));
}

void TestPageDialogs::cleanup()
{
    m_host.reset();
}

void TestPageDialogs::cleanupTestCase()
{
    delete m_profile;
}

bool TestPageDialogs::load(const QString &path)
{
    QSignalSpy complete(m_browser, &BrowserComponent::DownloadComplete);
    m_browser->Navigate(m_server.url(path).toString());
    return complete.wait(Timeout);
}

// The page's own window, titled with its host, shows the text as text, and gives the page the
// user's answers; the pane is disabled only while it is up.
void TestPageDialogs::dialogsAnswerThePage()
{
    DialogAnswerer answerer(m_browser->widget(), [](QDialog *dialog, int index) {
        if (auto *input = dialog->findChild<QLineEdit *>())
            input->setText(QStringLiteral("typed | <b>"));
        if (index == 1)
            dialog->reject();
        else
            dialog->accept();
    });

    const QVariant answers = evaluate(
        QStringLiteral("[alert('<b>not bold</b>'), confirm('Sure?'), prompt('Name?', 'default')]"));

    QCOMPARE(answers.toList(), (QVariantList{QVariant(), false, QStringLiteral("typed | <b>")}));
    QCOMPARE(answerer.seen.size(), 3);
    const QString host = QStringLiteral("127.0.0.1 says");
    QCOMPARE(answerer.seen[0].title, host);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("<b>not bold</b>"));
    QCOMPARE(openPageDialog(), nullptr);
    for (const SeenDialog &dialog : std::as_const(answerer.seen)) {
        QVERIFY(!dialog.paneEnabled);
        QVERIFY(!dialog.stopOffered || &dialog == &answerer.seen.last());
    }
    QVERIFY(m_browser->widget()->isEnabled());
}

// From the third dialog in a row on the user may stop the page's dialogs; the page then gets
// its answers at once until it navigates.
void TestPageDialogs::pageInARowCanBeStopped()
{
    DialogAnswerer answerer(m_browser->widget(), [](QDialog *dialog, int) {
        if (auto *stop = dialog->findChild<QCheckBox *>(QStringLiteral("pageDialogStop"))) {
            QCOMPARE(stop->text(), PageDialogs::StopOfferText);
            stop->setChecked(true);
        }
        dialog->accept();
    });

    const QVariant done = evaluate(QStringLiteral(
        "for (let i = 0; i < 50; ++i) alert('again ' + i); [confirm('c'), prompt('p')]"));

    QCOMPARE(done.toList(), (QVariantList{false, QVariant()}));
    QCOMPARE(answerer.seen.size(), 3);
    QVERIFY(!answerer.seen[0].stopOffered && !answerer.seen[1].stopOffered);
    QVERIFY(answerer.seen[2].stopOffered);

    QVERIFY(load(QStringLiteral("/page")));
    evaluate(QStringLiteral("alert('after navigating'); true"));
    QCOMPARE(answerer.seen.size(), 4);
    QVERIFY(!answerer.seen[3].stopOffered);
}

// Closing the window while a dialog waits cancels it, and the page's later dialogs are
// answered at once; what was to run afterwards runs once the wait is over.
void TestPageDialogs::endedDialogsAnswerAtOnce()
{
    bool ranAfterwards = false;
    bool dialogUpWhenEnded = false;
    DialogAnswerer answerer(m_browser->widget(), [&](QDialog *, int) {
        dialogUpWhenEnded = openPageDialog() != nullptr;
        m_browser->endPageDialogs([&] { ranAfterwards = true; });
        // Still waiting: the dialog's loop has not unwound yet.
        QVERIFY(!ranAfterwards);
    });

    const QVariant done =
        evaluate(QStringLiteral("[confirm('first'), confirm('second'), prompt('third')]"));

    QCOMPARE(done.toList(), (QVariantList{false, false, QVariant()}));
    QVERIFY(dialogUpWhenEnded);
    QVERIFY(ranAfterwards);
    QCOMPARE(answerer.seen.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(openPageDialog(), nullptr, Timeout);
    QVERIFY(m_browser->widget()->isEnabled());
}

int main(int argc, char *argv[])
{
    const TempAppFolder folder;
    QApplication app(argc, argv);
    if (!folder.isValid())
        return 1;
    TestPageDialogs test(folder.folder());
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pagedialogs.moc"
