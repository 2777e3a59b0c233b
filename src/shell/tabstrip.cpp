/*
 * Wraps a QTabBar in a widget that converts between the bar's 0-based indexes and the 1-based
 * numbers its callers use, and forwards the bar's currentChanged as clicked(). When asked for, it
 * also paints a tab-widget frame below the bar. resizeEvent keeps the bar across the top at its
 * preferred height, and paintEvent draws the frame from just under that height.
 */
#include "tabstrip.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

TabStrip::TabStrip(const QStringList &captions, bool framedPage, QWidget *parent)
    : QWidget(parent), m_tabBar(new QTabBar(this)), m_framedPage(framedPage)
{
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    for (const QString &caption : captions)
        m_tabBar->addTab(caption);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TabStrip::clicked);
}

int TabStrip::selectedIndex() const
{
    return m_tabBar->currentIndex() + 1;
}

void TabStrip::setSelectedIndex(int index)
{
    m_tabBar->setCurrentIndex(index - 1);
}

QString TabStrip::selectedCaption() const
{
    return m_tabBar->tabText(m_tabBar->currentIndex());
}

int TabStrip::tabBarHeight() const
{
    return m_tabBar->sizeHint().height();
}

void TabStrip::paintEvent(QPaintEvent *)
{
    if (!m_framedPage)
        return;
    QPainter painter(this);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(this);
    // Starting the frame one pixel above the bar's bottom lets its top edge meet the tabs.
    option.rect = rect().adjusted(0, tabBarHeight() - 1, 0, 0);
    option.shape = QTabBar::RoundedNorth;
    option.tabBarSize = m_tabBar->size();
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
}

void TabStrip::resizeEvent(QResizeEvent *)
{
    m_tabBar->setGeometry(0, 0, width(), tabBarHeight());
}
