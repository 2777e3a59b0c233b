#include "appearance/splashwindow.h"
#include "common/appfolder.h"
#include "common/brandinfo.h"
#include "programbuildid.h"
#include "shell/commandline.h"
#include "shell/programmodule.h"
#include "shell/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

// Qt's own hook for the context all OpenGL contexts share, which QGuiApplication sets when
// Qt::AA_ShareOpenGLContexts is on at its construction.
void qt_gl_set_global_share_context(QOpenGLContext *context);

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

// Lines the web engine prints when it is loaded after the application object, as it is here
// behind the splash, and when it draws in software: both are intended, so they tell a user
// nothing.
const QLatin1String HarmlessWebEngineMessages[] = {
    QLatin1String("Qt WebEngine seems to be initialized from a plugin."),
    QLatin1String("No suitable graphics backend found")};
QtMessageHandler g_nextMessageHandler = nullptr;

void dropHarmlessMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    for (const QLatin1String harmless : HarmlessWebEngineMessages) {
        if (message.startsWith(harmless))
            return;
    }
    g_nextMessageHandler(type, context, message);
}

// The web engine's start-up chatter (its GL set-up, the console of its own pages) is of no use
// to a user. Without the sandbox the engine's zygote, which starts sandboxed page processes, has
// nothing to do and only takes memory; drawing in software, the engine needs no GPU process
// setting up OpenGL. Rules and flags set in the environment win over these.
void setUpWebEngine(bool sandboxed, bool softwareDrawing)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                    "default.info=false\n"
                                                    "js=false"));
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        g_nextMessageHandler = qInstallMessageHandler(dropHarmlessMessages);
    if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        return;
    QByteArray flags = "--log-level=3";
    if (!sandboxed)
        flags += " --no-zygote";
    if (softwareDrawing)
        flags += " --disable-gpu";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// Pages are drawn through OpenGL where the machine has a graphics device. Without one OpenGL
// is Mesa's software emulation, which loads LLVM (some 40 MB) to do more slowly what the
// engine's own software drawing does, so the engine draws in software then.
bool drawsInSoftware()
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        const bool graphicsDevice =
            !QDir(QStringLiteral("/dev/dri")).entryList(QDir::System).isEmpty();
        if (!graphicsDevice)
            qputenv("QT_QUICK_BACKEND", "software");
    }
    return qgetenv("QT_QUICK_BACKEND") == "software";
}

// A later start on a data folder the program already runs on brings that program to the front
// and ends; it needs no display for that.
int handOverToRunningProgram(int argc, char *argv[], SingleInstance &instance)
{
    QCoreApplication app(argc, argv);
    QObject::connect(&instance, &SingleInstance::handedOver, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&instance, &SingleInstance::handOverFailed, &app, [] {
        std::fputs("Kelvadin already runs on this data folder but does not answer.\n", stderr);
        QCoreApplication::exit(1);
    });
    instance.handOver();
    return app.exec();
}

// The web engine draws through OpenGL contexts shared with one of the program's. Qt would make
// that context while the application starts, which takes longer than showing the splash, so
// it is made once the splash is on screen and before the engine is loaded.
void shareOpenGLContexts(QObject *owner)
{
    auto *context = new QOpenGLContext(owner);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The part of the program that needs the web engine is a module of its own so that the splash
// is on screen before the engine loads, which takes a good part of a second; the first window
// this buys is measured by bench/startup/compare_startup.sh. The module lies beside the
// executable in a build or a portable copy, in the library folder of an installed program.
// Empty, with the reason, when it is in neither.
QString findProgramModule(const QString &executableFolder, QString *error)
{
    const QDir folder(executableFolder);
    const QString beside = folder.filePath(QStringLiteral(KELVADIN_PROGRAM_MODULE));
    const QString installed = QDir::cleanPath(
        folder.filePath(QStringLiteral(KELVADIN_INSTALLED_MODULE_DIR "/" KELVADIN_PROGRAM_MODULE)));
    for (const QString &path : {beside, installed}) {
        if (QFileInfo::exists(path))
            return path;
    }
    *error = QStringLiteral("%1 is missing: it is neither in %2 nor in %3.")
                 .arg(QStringLiteral(KELVADIN_PROGRAM_MODULE),
                      QDir::toNativeSeparators(executableFolder),
                      QDir::toNativeSeparators(QFileInfo(installed).path()));
    return {};
}

// Makes the program from the module at path once the module has shown that it comes from this
// executable's build: nothing crosses to a module of another build, which would read the brand
// and the data location with another layout. All its symbols are bound on loading, so a broken
// install fails here, at the splash, and not later in the middle of the program.
ProgramModule *createProgram(const QString &path, const BrandInfo &brand,
                             const DataLocation &location, QString *error)
{
    const QString file = QDir::toNativeSeparators(path);
    QLibrary module(path);
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        *error = QStringLiteral("%1 cannot be loaded: it is damaged, or a library it needs is "
                                "missing.\n%2")
                     .arg(file, module.errorString());
        return nullptr;
    }
    const auto buildId =
        reinterpret_cast<ProgramModuleBuildIdFunction>(module.resolve(ProgramModuleBuildIdSymbol));
    const auto create =
        reinterpret_cast<CreateProgramModuleFunction>(module.resolve(CreateProgramModuleSymbol));
    if (!buildId || !create) {
        *error = QStringLiteral("%1 is not a module of this build of the program: it has no entry "
                                "point %2.")
                     .arg(file, QLatin1String(buildId ? CreateProgramModuleSymbol
                                                      : ProgramModuleBuildIdSymbol));
        return nullptr;
    }
    if (std::strcmp(buildId(), ProgramBuildId) != 0) {
        *error = QStringLiteral("%1 comes from another build of the program (build %2; this "
                                "program is build %3). Install the program again.")
                     .arg(file, QString::fromUtf8(buildId()), QLatin1String(ProgramBuildId));
        return nullptr;
    }
    return create(brand, location);
}

// A platform that shows nothing (a headless run) gets no box, which nobody could close.
bool showsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// A module that could not be loaded is reported on standard error, for a start from a terminal,
// and in a box.
void reportModuleFailure(QWidget *parent, const QString &productName, const QString &reason)
{
    const QString message =
        QStringLiteral("%1 cannot start: a part of it could not be loaded.\n\n%2")
            .arg(productName, reason);
    std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
    if (showsWindows())
        QMessageBox::critical(parent, productName, message);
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
    const QString programFolder = executableFolder(arguments.value(0));
    const DataLocation location =
        ChooseDataLocation(programFolder, commandLine.dataFolder,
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
    const bool softwareDrawing = drawsInSoftware();
    setUpWebEngine(qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"), softwareDrawing);
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(KELVADIN_APP_ID));

    // The splash is the first window. The rest of the program, the web engine with it, is
    // loaded and built behind it and shown when its time is up.
    std::unique_ptr<ProgramModule> program;
    SplashWindow splash(brand);
    QObject::connect(&splash, &SplashWindow::loaded, &app, [&] {
        if (!softwareDrawing)
            shareOpenGLContexts(&app);
        QString error;
        const QString modulePath = findProgramModule(programFolder, &error);
        if (!modulePath.isEmpty())
            program.reset(createProgram(modulePath, brand, location, &error));
        if (!program) {
            reportModuleFailure(&splash, brand.ProductName, error);
            QCoreApplication::exit(1);
            return;
        }
        if (!program->load(&splash))
            QCoreApplication::exit(1);
    });
    QObject::connect(&splash, &SplashWindow::timeUp, &app, [&] {
        if (program)
            splash.handOverTo(program->handOver());
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, [&] {
        if (program)
            program->bringToFront();
    });
    instance.listen();
    splash.show();
    const int exitCode = app.exec();
    program.reset();
    return exitCode;
}
