#include "browser/browserprofile.h"
#include "common/appfolder.h"
#include "common/settingsstore.h"
#include "shell/brandinfo.h"
#include "shell/mainwindow.h"
#include "shell/messageboxprompts.h"

#include <QApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The web engine's sandbox refuses to start for root; switch it off for this process only.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        std::fputs("Kelvadin runs as root: the web engine's sandbox is switched off.\n", stderr);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    const BrandInfo brand = ReadBrandInfo();
    QCoreApplication::setOrganizationName(brand.ProductName);
    QCoreApplication::setApplicationName(brand.ProductName);

    const AppFolder folder = AppFolder::ofExecutable();
    SettingsStore settings;
    MessageBoxPrompts prompts;
    QWebEngineProfile *profile = CreateBrowserProfile(folder, &app);

    MainWindow window({brand, folder, &settings, &prompts, profile});
    prompts.setParent(&window);
    if (!window.LoadMainWindow())
        return 1;
    QObject::connect(&window, &MainWindow::programEndRequested, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return app.exec();
}
