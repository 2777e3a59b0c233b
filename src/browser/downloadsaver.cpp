#include "downloadsaver.h"

#include "browser/savefiledialog.h"
#include "common/prompts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include <filesystem>

namespace {

QString partialPath(const QWebEngineDownloadRequest *download)
{
    return QDir(download->downloadDirectory()).filePath(download->downloadFileName());
}

// Moves the file over the target, which stays whole until the new one is complete. Between
// file systems the file is copied through a file that replaces the target only when whole.
QString moveFile(const QString &from, const QString &to)
{
    std::error_code renameError;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()),
                            renameError);
    if (!renameError)
        return QString();
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    constexpr qint64 ChunkBytes = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(ChunkBytes);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return source.errorString();
        if (target.write(chunk) != chunk.size())
            return target.errorString();
    }
    if (!target.commit())
        return target.errorString();
    source.remove();
    return QString();
}

// The user's Downloads folder, or the home folder where there is none: a dialog told to start
// in a missing folder starts in the working folder, which the user never chose.
QDir downloadFolder()
{
    const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    return downloads.exists() ? downloads : QDir::home();
}

} // namespace

DownloadSaver::DownloadSaver(QWebEngineProfile *profile, SaveFileDialog *dialog, Prompts *prompts,
                             QObject *parent)
    : QObject(parent), m_dialog(dialog), m_prompts(prompts)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this,
            &DownloadSaver::handleDownloadRequested);
}

void DownloadSaver::handleDownloadRequested(QWebEngineDownloadRequest *download)
{
    if (!m_partialFolder.isValid()) {
        download->cancel();
        QMetaObject::invokeMethod(
            this,
            [this] {
                reportError(QStringLiteral("The file could not be downloaded: there is no "
                                           "temporary folder to receive it."));
            },
            Qt::QueuedConnection);
        return;
    }
    download->setDownloadDirectory(m_partialFolder.path());
    download->setDownloadFileName(QString::number(++m_lastPartial));
    m_running.insert(download);
    connect(download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, download] {
        m_running.remove(download);
        handleFinished(download);
    });
    connect(download, &QObject::destroyed, this, [this, download] { m_running.remove(download); });
    download->accept();
    QMetaObject::invokeMethod(
        this,
        [this, download = QPointer<QWebEngineDownloadRequest>(download)] { askWhere(download); },
        Qt::QueuedConnection);
}

void DownloadSaver::askWhere(QPointer<QWebEngineDownloadRequest> download)
{
    if (!download)
        return;
    const QString path =
        m_dialog->chooseSavePath(downloadFolder().filePath(download->suggestedFileName()));
    if (!download)
        return;
    // An empty target drops the file once the download has ended, whichever way it ends.
    m_targets.insert(download, path);
    if (path.isEmpty())
        download->cancel();
    handleFinished(download);
}

// Runs when the download ends and when the user has chosen; acts once both have happened.
void DownloadSaver::handleFinished(QWebEngineDownloadRequest *download)
{
    if (!download->isFinished() || !m_targets.contains(download))
        return;
    const QString target = m_targets.take(download);
    if (target.isEmpty()) {
        QFile::remove(partialPath(download));
        return;
    }
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        moveToTarget(download, target);
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        QFile::remove(partialPath(download));
        reportError(QStringLiteral("The file could not be downloaded.\r\n\r\n%1")
                        .arg(download->interruptReasonString()));
        break;
    default:
        break;
    }
}

void DownloadSaver::moveToTarget(QWebEngineDownloadRequest *download, const QString &target)
{
    const QString error = moveFile(partialPath(download), target);
    if (!error.isEmpty()) {
        QFile::remove(partialPath(download));
        reportError(QStringLiteral("The download could not be saved to %1.\r\n\r\n%2")
                        .arg(QDir::toNativeSeparators(target), error));
        return;
    }
    Q_EMIT saved(target);
}

void DownloadSaver::reportError(const QString &text)
{
    m_prompts->show(text, QStringLiteral("Download Error"), Prompts::Icon::Warning,
                    Prompts::Buttons::Ok);
}
