#include "skinlabel.h"

#include <QEvent>

SkinLabel::SkinLabel(QWidget *parent) : QLabel(parent) {}

void SkinLabel::copyFrom(QLabel *original)
{
    if (m_original)
        m_original->removeEventFilter(this);
    m_original = original;
    setGeometry(original->geometry());
    setFont(original->font());
    setTextFormat(original->textFormat());
    setText(original->text());
    setVisible(!original->isHidden());
    // What makes the copy behave like the original beyond its look.
    setAlignment(original->alignment());
    setWordWrap(original->wordWrap());
    setIndent(original->indent());
    setMargin(original->margin());
    setContentsMargins(original->contentsMargins());
    setTextInteractionFlags(original->textInteractionFlags());
    setOpenExternalLinks(original->openExternalLinks());
    setToolTip(original->toolTip());
    setEnabled(original->isEnabled());
    if (original->buddy())
        setBuddy(original->buddy());
    original->installEventFilter(this);
    original->update();
}

bool SkinLabel::eventFilter(QObject *watched, QEvent *event)
{
    // Null while the original is being destroyed: its label part is gone already.
    const QLabel *original = watched == m_original ? qobject_cast<QLabel *>(watched) : nullptr;
    if (!original)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        return true;
    case QEvent::Move:
    case QEvent::Resize:
        setGeometry(original->geometry());
        break;
    case QEvent::Show:
    case QEvent::Hide:
        setVisible(!original->isHidden());
        break;
    case QEvent::FontChange:
        setFont(original->font());
        break;
    case QEvent::EnabledChange:
        setEnabled(original->isEnabled());
        break;
    default:
        break;
    }
    return false;
}

SkinLabelArray::SkinLabelArray(const QString &name, QWidget *container) : m_name(name)
{
    SkinLabel *templateLabel = add(container);
    templateLabel->hide();
}

QWidget *SkinLabelArray::container() const
{
    const SkinLabel *templateLabel = at(0);
    return templateLabel ? templateLabel->parentWidget() : nullptr;
}

SkinLabel *SkinLabelArray::add(QWidget *container)
{
    auto *element = new SkinLabel(container);
    element->setObjectName(QStringLiteral("%1(%2)").arg(m_name).arg(m_elements.size()));
    m_elements.append(element);
    return element;
}
