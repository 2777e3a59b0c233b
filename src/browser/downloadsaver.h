#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

class Prompts;
class QWebEngineDownloadRequest;
class QWebEngineProfile;
class SaveFileDialog;

// Saves the files pages offer for download (forum attachments) where the user chooses. The
// engine wants an answer while it asks, and a dialog shown then would stall the page, so the
// file is taken into a temporary folder at once and moved to the chosen place when both the
// download and the user's choice are done. Cancelling the dialog drops the file.
class DownloadSaver final : public QObject
{
    Q_OBJECT

public:
    DownloadSaver(QWebEngineProfile *profile, SaveFileDialog *dialog, Prompts *prompts,
                  QObject *parent);

    // Whether a file is still being received; ending the program now would lose it.
    bool isDownloading() const { return !m_running.isEmpty(); }

Q_SIGNALS:
    // The file is in its place.
    void saved(const QString &path);

private:
    void handleDownloadRequested(QWebEngineDownloadRequest *download);
    void askWhere(QPointer<QWebEngineDownloadRequest> download);
    void handleFinished(QWebEngineDownloadRequest *download);
    void moveToTarget(QWebEngineDownloadRequest *download, const QString &target);
    void reportError(const QString &text);

    SaveFileDialog *m_dialog;
    Prompts *m_prompts;
    QTemporaryDir m_partialFolder;
    int m_lastPartial = 0;
    // The chosen path of each download whose place the user has chosen; empty when the user
    // cancelled.
    QHash<QWebEngineDownloadRequest *, QString> m_targets;
    QSet<QWebEngineDownloadRequest *> m_running;
};
