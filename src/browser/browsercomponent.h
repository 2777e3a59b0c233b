#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QJsonArray;
class QVariant;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// The embedded web browser as the program uses it: navigation, reading and filling the
// shown page, and the events the panes react to. Page access is asynchronous: the result
// arrives in the callback, on the user-interface thread, after the call has returned.
class BrowserComponent final : public QObject
{
    Q_OBJECT

public:
    BrowserComponent(QWebEngineProfile *profile, QWidget *parent);
    ~BrowserComponent() override;

    // The widget that shows the page; place and size it like any control.
    QWidget *widget() const;

    void Navigate(const QString &text);
    // False when there is no page in that direction.
    bool GoBack();
    bool GoForward();
    void Stop();
    void Refresh();

    QString LocationURL() const;
    QString LocationName() const;

    // The serialized markup of the page body with / without its own tag; empty without a body.
    void readBodyOuterHtml(std::function<void(const QString &)> done);
    void readBodyInnerHtml(std::function<void(const QString &)> done);

    // Sets the value of control fieldIndex of form formIndex (both zero-based, document order).
    // done(false) when that form or control does not exist.
    void setFormFieldValue(int formIndex, int fieldIndex, const QString &text,
                           std::function<void(bool)> done);

    // Inserts the text at the caret of the page's focused field, replacing its selection,
    // without touching the system clipboard. done(false) when no field has the focus.
    void pasteIntoFocusedField(const QString &text, std::function<void(bool)> done);

Q_SIGNALS:
    void StatusTextChange(const QString &text);
    void ProgressChange(int progress, int progressMax);
    void DownloadBegin();
    void DownloadComplete();
    void TitleChange(const QString &text);
    // The page asks for a new window; setting *cancel to true suppresses it.
    void NewWindow2(bool *cancel);

private:
    class Page;
    void runScript(const QString &function, const QJsonArray &arguments,
                   std::function<void(const QVariant &)> done);

    // A pointer that clears itself, because the view may be deleted with the widget it was
    // placed in before this object goes.
    QPointer<QWebEngineView> m_view;
};
