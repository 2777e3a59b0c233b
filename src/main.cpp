#include "appearance/helplinkscheme.h"
#include "appearance/programwindows.h"
#include "appearance/skin.h"
#include "appearance/splashwindow.h"
#include "browser/browserprofile.h"
#include "common/appfolder.h"
#include "common/settingsstore.h"
#include "shell/brandinfo.h"
#include "shell/mainwindow.h"
#include "shell/messageboxprompts.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The web engine's sandbox refuses to start for root; switch it off for this process only.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("Kelvadin runs as root: the web engine's sandbox is switched off.\n", stderr);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    HelpLinkScheme::registerScheme();
    QApplication app(argc, argv);

    const BrandInfo brand = ReadBrandInfo();
    QCoreApplication::setOrganizationName(brand.ProductName);
    QCoreApplication::setApplicationName(brand.ProductName);

    // The program's skin outlives every window.
    Skin skin;
    QObject::connect(&ProgramWindows::instance(), &ProgramWindows::programEndRequested, &app,
                     &QApplication::quit, Qt::QueuedConnection);

    const AppFolder folder = AppFolder::ofExecutable();
    SettingsStore settings;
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
        QWebEngineProfile *profile = CreateBrowserProfile(folder, &app);
        window = std::make_unique<MainWindow>(
            MainWindowContext{brand, folder, &settings, &prompts, profile});
        prompts.setParent(window.get());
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
