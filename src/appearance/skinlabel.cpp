#include "skinlabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusFrame>
#include <QGroupBox>

namespace {
QList<QWidget *> replacedLabels(const QWidget *container)
{
    QList<QWidget *> replaced;
    for (const SkinLabel *copy : container->findChildren<SkinLabel *>(Qt::FindDirectChildrenOnly)) {
        if (QLabel *original = copy->original())
            replaced.append(original);
    }
    return replaced;
}

// A container of skinned copies as a screen reader sees it: the plain labels the copies draw
// for stay out, so each caption is read once.
class SkinnedContainer final : public QAccessibleWidget
{
public:
    explicit SkinnedContainer(QWidget *container)
        : QAccessibleWidget(container, qobject_cast<QGroupBox *>(container) ? QAccessible::Grouping
                                                                            : QAccessible::Client)
    {}

    int childCount() const override { return static_cast<int>(shownChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        return QAccessible::queryAccessibleInterface(shownChildren().value(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *widget = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        return widget ? static_cast<int>(shownChildren().indexOf(widget)) : -1;
    }

    // A frame is read by its title, as Qt reads any group box.
    QString text(QAccessible::Text kind) const override
    {
        const auto *frame = qobject_cast<const QGroupBox *>(widget());
        if (kind == QAccessible::Name && frame && widget()->accessibleName().isEmpty())
            return frame->title().remove(QLatin1Char('&'));
        return QAccessibleWidget::text(kind);
    }

private:
    // The children Qt shows, less the replaced labels.
    QList<QWidget *> shownChildren() const
    {
        const QList<QWidget *> replaced = replacedLabels(widget());
        QList<QWidget *> shown;
        for (QObject *child : widget()->children()) {
            auto *control = qobject_cast<QWidget *>(child);
            if (control && !control->isWindow() && !qobject_cast<QFocusFrame *>(control) &&
                !replaced.contains(control))
                shown.append(control);
        }
        return shown;
    }
};

QAccessibleInterface *skinnedContainerFactory(const QString &className, QObject *object)
{
    // Only containers Qt reads as plain widgets or frames: others keep their own reading.
    if (className != QLatin1String("QWidget") && className != QLatin1String("QGroupBox"))
        return nullptr;
    auto *container = qobject_cast<QWidget *>(object);
    if (!container || replacedLabels(container).isEmpty())
        return nullptr;
    return new SkinnedContainer(container);
}

// Gives the container the interface that leaves its replaced labels out, also when a reader
// asked for its children before.
void hideReplacedLabelsFromReaders(QWidget *container)
{
    static const bool installed = [] {
        QAccessible::installFactory(skinnedContainerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(container);
    if (known && !dynamic_cast<SkinnedContainer *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
    QAccessibleEvent reordered(container, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
}
} // namespace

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
    // The field names the label a reader is shown: the copy.
    if (QWidget *field = original->buddy()) {
        setBuddy(field);
        original->setBuddy(nullptr);
    }
    original->installEventFilter(this);
    original->update();
    hideReplacedLabelsFromReaders(parentWidget());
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
