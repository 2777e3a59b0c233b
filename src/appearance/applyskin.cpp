#include "applyskin.h"

#include "appearance/skin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QWidget>

namespace {
void setColors(QWidget *control, std::initializer_list<QPalette::ColorRole> roles,
               const QColor &color)
{
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(QPalette::Active, role, color);
    for (QPalette::ColorRole role : roles)
        palette.setColor(QPalette::Inactive, role, color);
    control->setPalette(palette);
}

bool isButton(const QWidget *control)
{
    return qobject_cast<const QAbstractButton *>(control) &&
           !qobject_cast<const QCheckBox *>(control) &&
           !qobject_cast<const QRadioButton *>(control);
}

// Boxes the user types into or picks from; the help text is rich text that keeps its colours.
bool isEntryBox(const QWidget *control)
{
    if (qobject_cast<const QTextBrowser *>(control))
        return false;
    return qobject_cast<const QLineEdit *>(control) ||
           qobject_cast<const QPlainTextEdit *>(control) ||
           qobject_cast<const QTextEdit *>(control) || qobject_cast<const QComboBox *>(control) ||
           qobject_cast<const QAbstractItemView *>(control);
}

bool isPicture(const QWidget *control)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    return label && !label->pixmap().isNull();
}
} // namespace

bool ApplySkin(QWidget *window)
{
    const Skin *skin = Skin::instance();
    if (!window || !skin || !skin->isValid())
        return false;

    const QColor back = skin->ControlBackColor();
    const QColor fore = skin->ControlForeColor();
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (isButton(control)) {
            setColors(control, {QPalette::Button}, back);
        } else if (isEntryBox(control)) {
            setColors(control, {QPalette::Base, QPalette::Button}, back);
            setColors(control, {QPalette::Text, QPalette::ButtonText}, fore);
        } else if (isPicture(control)) {
            setColors(control, {QPalette::Window}, skin->PictureBackColor());
            control->setAutoFillBackground(true);
        }
    }
    skin->skinWindow(window);
    return true;
}
