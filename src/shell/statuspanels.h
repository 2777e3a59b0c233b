#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// The main window's status bar: text panels numbered from 1, side by side, each with a
// width set by the window's layout. It starts with one panel.
class StatusPanels final : public QStatusBar
{
    Q_OBJECT

public:
    explicit StatusPanels(QWidget *parent);

    void addPanel();
    int panelCount() const { return static_cast<int>(m_panels.size()); }
    void setPanelText(int panel, const QString &text);
    void setPanelWidth(int panel, int pixels);

private:
    QList<QLabel *> m_panels;
};
