#pragma once

#include <QWidget>

class QTabBar;

// A strip of captioned tabs numbered from 1, drawn over a framed page area. Changing the
// selection, by the user or by the program, emits clicked().
class TabStrip final : public QWidget
{
    Q_OBJECT

public:
    TabStrip(const QStringList &captions, bool framedPage, QWidget *parent);

    int selectedIndex() const;
    void setSelectedIndex(int index);
    QString selectedCaption() const;
    int tabBarHeight() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTabBar *m_tabBar;
    bool m_framedPage;
};
