/*
 * Builds the status bar as a row of sunken plain-text labels held in m_panels. The number callers
 * pass picks the list entry at that number minus one.
 */
#include "statuspanels.h"

#include <QLabel>

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    addPanel();
}

void StatusPanels::addPanel()
{
    auto *panel = new QLabel(this);
    // Named before the append, so the first label is Panel(1), matching the number setPanelText
    // takes for it.
    panel->setObjectName(QStringLiteral("Panel(%1)").arg(m_panels.size() + 1));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    m_panels.append(panel);
    addWidget(panel);
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    m_panels.at(panel - 1)->setText(text);
}

void StatusPanels::setPanelWidth(int panel, int pixels)
{
    m_panels.at(panel - 1)->setFixedWidth(pixels);
}
