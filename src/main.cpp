#include "appearance/helplinkscheme.h"
#include "appearance/programwindows.h"
#include "appearance/skin.h"
#include "appearance/splashwindow.h"
#include "browser/browserprofile.h"
#include "common/appfolder.h"
#include "common/settingsstore.h"
#include "shell/brandinfo.h"
#include "shell/commandline.h"
#include "shell/mainwindow.h"
#include "shell/messageboxprompts.h"
#include "shell/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The executable's folder, known before the application object exists.
QString executableFolder(const QString &argument0)
{
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? self.canonicalPath() : QFileInfo(argument0).absolutePath();
}

// The web engine's start-up chatter (its GL set-up, the console of its own pages) is of no use
// to a user. Rules and flags set in the environment win over these.
void quietenWebEngine()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "default.info=false\n"
                                                    "js=false"));
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
}

// A later start on a data folder the program already runs on brings that program to the front
// and ends; it needs no display for that.
int handOverToRunningProgram(int argc, char *argv[], SingleInstance &instance)
{
    QCoreApplication app(argc, argv);
    QObject::connect(&instance, &SingleInstance::handedOver, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::handOverFailed, &app, [] {
        std::fputs("Kelvadin already runs on this data folder but does not answer.\n", stderr);
        QCoreApplication::exit(1);
    });
    instance.handOver();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = argumentList(argc, argv);
    const CommandLine commandLine = ParseCommandLine(arguments);
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
    case CommandLine::Action::ShowVersion:
        std::fputs(qPrintable(commandLine.output), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs(qPrintable(commandLine.output), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    const BrandInfo brand = ReadBrandInfo();
    QCoreApplication::setOrganizationName(brand.ProductName);
    QCoreApplication::setApplicationName(brand.ProductName);
    const DataLocation location =
        ChooseDataLocation(executableFolder(arguments.value(0)), commandLine.dataFolder,
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // A folder that cannot be made is reported by the start-up, which cannot create its files.
    QDir().mkpath(location.folder.path());
    SingleInstance instance(location.folder.path());
    if (!instance.claim())
        return handOverToRunningProgram(argc, argv, instance);

    // The web engine's sandbox refuses to start for root; switch it off for this process only.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("Kelvadin runs as root: the web engine's sandbox is switched off.\n", stderr);
    }
    quietenWebEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    HelpLinkScheme::registerScheme();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVADIN_APP_ID));

    // The program's skin outlives every window.
    Skin skin;
    ProgramWindows &windows = ProgramWindows::instance();
    QObject::connect(&windows, &ProgramWindows::programEndRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::activationRequested, &windows,
                     &ProgramWindows::bringToFront);
    instance.listen();

    SettingsStore settings(location.settingsFile);
    MessageBoxPrompts prompts;
    std::unique_ptr<MainWindow> window;
    bool windowLoaded = false;
    bool splashTimeUp = false;
    const auto showWhenReady = [&] {
        if (windowLoaded && splashTimeUp)
            window->showAfterSplash();
    };

    // The splash is the first window; the web engine and the main window are built behind it
    // and shown when its time is up.
    SplashWindow splash(brand);
    QObject::connect(&splash, &SplashWindow::loaded, &app, [&] {
        QWebEngineProfile *profile = CreateBrowserProfile(location.folder, &app);
        window = std::make_unique<MainWindow>(
            MainWindowContext{brand, location.folder, &settings, &prompts, profile});
        prompts.setParent(window.get());
        windows.setMainWindow(window.get());
        QObject::connect(window.get(), &MainWindow::programEndRequested, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        if (!window->LoadMainWindow()) {
            QCoreApplication::exit(1);
            return;
        }
        windowLoaded = true;
        showWhenReady();
    });
    QObject::connect(&splash, &SplashWindow::timeUp, &app, [&] {
        splashTimeUp = true;
        showWhenReady();
    });
    splash.show();
    return app.exec();
}
