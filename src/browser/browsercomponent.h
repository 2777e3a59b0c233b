#pragma once

#include "browser/postingformscan.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class PopupWindows;
class QJsonArray;
class QVariant;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// The embedded web browser as the program uses it: navigation, reading and filling the
// shown page, and the events the panes react to.
//
// Page access is asynchronous. Each callback is called exactly once, always later from the
// event loop and never inside the call that started it, so it may show a message box. It is
// dropped when its context object is gone or the component is destroyed first. When the page
// cannot be reached (no view, a page process that has ended) the callback gets the failure.
class BrowserComponent final : public QObject
{
    Q_OBJECT

public:
    // What one read of the page body gave.
    struct BodyMarkup
    {
        // False when the page could not be read.
        bool read = false;
        // False for a document without a body, such as an image or a plain SVG file.
        bool hasBody = false;
        // The address of the document the markup came from.
        QString address;
        // Names the document read; a write that is given it reaches only that document.
        QString document;
        QString outerHtml;
        // Read only when asked for.
        QString innerHtml;
        // The text the body shows, as the user would select and copy it; read only when
        // asked for, instead of the markup.
        QString text;
    };
    enum class BodyParts { Outer, OuterAndInner, Text };
    Q_ENUM(BodyParts)

    enum class FieldWrite { Written, NoVisibleTextArea, Failed };
    Q_ENUM(FieldWrite)

    // How a rich editor takes text: as plain text, or as markup that it shows formatted, its
    // links as its own links. Text fields take either as it is.
    enum class TextKind { Plain, Html };
    Q_ENUM(TextKind)

    BrowserComponent(QWebEngineProfile *profile, QWidget *parent);
    ~BrowserComponent() override;

    // The widget that shows the page; place and size it like any control.
    QWidget *widget() const;

    // Loads the address, completing a missing scheme like a browser's address bar. A
    // "javascript:" address is not loaded: it would run in the page shown.
    void Navigate(const QString &text);
    // False when there is no page in that direction.
    bool GoBack();
    bool GoForward();
    void Stop();
    void Refresh();

    // Whether the page's scripts may open windows by themselves; a window the user asks for
    // with a click opens either way.
    void setScriptWindowsAllowed(bool allowed);
    // The window showing the page is closing: the page's open script dialog is cancelled and
    // later ones are answered at once. afterwards runs once no dialog of the page waits.
    void endPageDialogs(const std::function<void()> &afterwards = {});

    QString LocationURL() const;
    // What an address box shows: the location, or nothing on the program's own pages, which
    // have no address the user could type or share.
    QString addressBoxText() const;
    QString LocationName() const;

    // The serialized markup of the page body, read from one document in one step.
    void readBodyMarkup(QObject *context, BodyParts parts,
                        std::function<void(const BodyMarkup &)> done);

    // Writes the text into the first of the candidate fields that is a text area the user can
    // see and edit, passing over hidden, read-only and disabled ones, and tells the page's
    // scripts through input and change events as if the user had typed. When a rich editor hid
    // the text area and keeps it in step, the text replaces the content of the editor's
    // editing surface nearest to it instead, through the editor's own paste handling, so that
    // what the form submits is the text. Written once the text is seen in the field or the
    // surface. NoVisibleTextArea, with nothing touched, when no candidate is usable. Failed
    // when the shown document is not the one read, a candidate is not a text area, or the text
    // did not arrive.
    void setMessageFieldValue(QObject *context, const QString &document,
                              const QList<FormFieldPosition> &candidates, const QString &text,
                              TextKind kind, std::function<void(FieldWrite)> done);

    // Inserts the text at the caret of the page's focused field, replacing its selection,
    // without touching the system clipboard; also in same-origin frames and open shadow roots.
    // A rich editor's editing surface gets it through the editor's own paste handling.
    // done(false) when no editable field has the focus or the text did not arrive.
    void pasteIntoFocusedField(QObject *context, const QString &text, TextKind kind,
                               std::function<void(bool)> done);

Q_SIGNALS:
    void StatusTextChange(const QString &text);
    void ProgressChange(int progress, int progressMax);
    void DownloadBegin();
    void DownloadComplete();
    void TitleChange(const QString &text);
    // The page asks for a new window; setting *cancel to true suppresses it. A cancelled
    // request that the user started with a click opens in this browser instead.
    void NewWindow2(bool *cancel);
    // The page's process crashed or was killed; the next load starts a new one.
    void PageCrashed();
    // The page tried to open more pop-up windows than may be open at a time.
    void PopupsBlocked();

private:
    class Page;
    struct PendingCall
    {
        QPointer<QObject> context;
        std::function<void(const QVariant &)> done;
    };

    void runScript(QObject *context, const QString &function, const QJsonArray &arguments,
                   std::function<void(const QVariant &)> done);
    void runPageFieldsStep(QObject *context, const QString &step, const QJsonArray &arguments,
                           std::function<void(const QVariant &)> done);
    void insertSurfaceText(QObject *context, const QString &edit, std::function<void(bool)> done);
    void checkSurfaceText(QObject *context, const QString &edit, std::function<void(bool)> done,
                          int checksLeft);
    void answer(quint64 call, const QVariant &result);
    void failPendingCalls();
    void handleNewWindowRequested(QWebEngineNewWindowRequest &request);

    // A pointer that clears itself, because the view may be deleted with the widget it was
    // placed in before this object goes.
    QPointer<QWebEngineView> m_view;
    PopupWindows *m_popups = nullptr;
    QHash<quint64, PendingCall> m_pendingCalls;
    quint64 m_lastCall = 0;
    // Set when the page's process has ended, until the next load starts one.
    bool m_pageProcessGone = false;
};
