#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;
class StatusPanel;

// The main window's status bar: text panels numbered from 1, side by side. The window's layout
// sets the widths of all panels but the last; the last takes the rest of the bar. Panels give
// way when the bar is narrower than their widths, so they never widen the window.
class StatusPanels final : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent);

    void addPanel();
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    QLabel *panel(int panel) const;
    void setPanelText(int panel, const QString &text);
    void setPanelWidth(int panel, int pixels);

Q_SIGNALS:
    // A click on the panel, numbered from 1.
    void panelClicked(int panel);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillLastPanel();

    QList<StatusPanel *> m_panels;
};
