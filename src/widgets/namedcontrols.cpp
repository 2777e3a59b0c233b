#include "namedcontrols.h"

#include "widgets/captionfit.h"

#include <QLabel>
#include <QToolButton>

QLabel *plainLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = named(new QLabel(caption, parent), name);
    label->setTextFormat(Qt::PlainText);
    KeepCaptionWhole(label);
    return label;
}

QToolButton *pictureButton(const QString &name, const QString &caption, QStyle::StandardPixmap icon,
                           QWidget *parent)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(false);
    KeepCaptionWhole(button);
    return button;
}
