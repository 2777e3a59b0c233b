#include "statuspanels.h"

#include <QEvent>
#include <QLabel>

// A panel whose width is a wish, not a demand: the bar's layout may make it narrower, so the
// panels never add to the window's minimum width.
class StatusPanel final : public QLabel
{
public:
    explicit StatusPanel(QWidget *parent) : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
        setTextFormat(Qt::PlainText);
    }

    void setWishedWidth(int pixels)
    {
        if (pixels == m_wishedWidth)
            return;
        m_wishedWidth = pixels;
        updateGeometry();
    }

    QSize sizeHint() const override { return {m_wishedWidth, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_wishedWidth = 0;
};

StatusPanels::StatusPanels(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    addPanel();
}

void StatusPanels::addPanel()
{
    auto *panel = new StatusPanel(this);
    panel->setObjectName(QStringLiteral("Panel(%1)").arg(m_panels.size() + 1));
    m_panels.append(panel);
    addWidget(panel);
    panel->installEventFilter(this);
}

QLabel *StatusPanels::panel(int panel) const
{
    return m_panels.at(panel - 1);
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    m_panels.at(panel - 1)->setText(text);
}

void StatusPanels::setPanelWidth(int panel, int pixels)
{
    m_panels.at(panel - 1)->setWishedWidth(pixels);
}

// Once the bar has placed its panels, the last one learns where it starts and takes the rest.
// Its new width does not move it, so the next layout pass leaves it as it is.
bool StatusPanels::event(QEvent *event)
{
    const bool handled = QStatusBar::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        fillLastPanel();
    return handled;
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const qsizetype index = m_panels.indexOf(watched);
        if (index >= 0)
            Q_EMIT panelClicked(static_cast<int>(index) + 1);
    }
    return QStatusBar::eventFilter(watched, event);
}

void StatusPanels::fillLastPanel()
{
    StatusPanel *last = m_panels.constLast();
    last->setWishedWidth(qMax(0, contentsRect().right() + 1 - last->x()));
}
