#include "commandline.h"

#include "buildinfo.h"

#include <QCommandLineParser>
#include <QFileInfo>

CommandLine ParseCommandLine(const QStringList &arguments)
{
    const QString product = QString::fromUtf8(BuildInfo::ProductName);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("%1: write a message once, turn its addresses into links in your forum's "
                       "markup and post it into the page.")
            .arg(product));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Keep the data files and the settings in <folder> (created when missing)."),
        QStringLiteral("folder"));
    parser.addOptions({help, version, dataDir});

    const QString program = QFileInfo(arguments.value(0)).fileName();
    const QString tryHelp = QStringLiteral("\nTry '%1 --help'.\n").arg(program);
    CommandLine result;
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.output = parser.errorText() + tryHelp;
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::ShowHelp;
        // The parser names the program after the running process, which need not be this one.
        const QString text = parser.helpText();
        result.output =
            QStringLiteral("Usage: %1 [options]").arg(program) + text.mid(text.indexOf(u'\n'));
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::ShowVersion;
        result.output =
            QStringLiteral("%1 %2\n").arg(product, QString::fromUtf8(BuildInfo::Version));
    } else if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::Error;
        result.output =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first()) +
            tryHelp;
    }
    result.dataFolder = parser.value(dataDir);
    return result;
}
