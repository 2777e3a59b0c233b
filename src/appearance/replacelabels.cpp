#include "replacelabels.h"

#include "appearance/skinlabel.h"

#include <QLabel>

namespace {
bool isPlainTextLabel(const QLabel *label)
{
    return label->metaObject() == &QLabel::staticMetaObject && label->pixmap().isNull();
}

SkinLabelArray *arrayFor(const QLabel *label, const QList<SkinLabelArray *> &templates,
                         bool containerTest)
{
    if (!containerTest)
        return templates.value(0);
    for (SkinLabelArray *array : templates) {
        if (array && array->container() == label->parentWidget())
            return array;
    }
    return nullptr;
}
} // namespace

void ReplaceLabels(QWidget *window, const QList<SkinLabelArray *> &templates, bool containerTest)
{
    if (!window)
        return;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!isPlainTextLabel(label))
            continue;
        SkinLabelArray *array = arrayFor(label, templates, containerTest);
        if (!array)
            continue;
        array->add(label->parentWidget())->copyFrom(label);
    }
}
