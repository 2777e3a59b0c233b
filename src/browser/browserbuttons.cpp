#include "browserbuttons.h"

#include "widgets/captionfit.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

namespace {
constexpr QSize IconSize(12, 12);
} // namespace

BrowserButtons MakeBrowserButtons(QWidget *parent, const BrowserButtonPlaces &places)
{
    BrowserButtons made;
    struct Button
    {
        QPushButton *&button;
        const char *name;
        const char *caption;
        const char *toolTip;
        QStyle::StandardPixmap icon;
        TwipsRect designed;
    };
    const Button buttons[] = {
        {made.Command3, "Command3", "Go", "browse the entered url", QStyle::SP_CommandLink,
         places.go},
        {made.Command4, "Command4", "Back", "back", QStyle::SP_ArrowBack, places.back},
        {made.Command5, "Command5", "Forward", "forward", QStyle::SP_ArrowForward, places.forward},
        {made.Command6, "Command6", "Stop", "stop", QStyle::SP_BrowserStop, places.stop},
        {made.Command7, "Command7", "Refresh", "refresh", QStyle::SP_BrowserReload, places.refresh},
    };
    const Twips twips = Twips::of(parent);
    for (const Button &entry : buttons) {
        entry.button = new QPushButton(QLatin1String(entry.caption), parent);
        entry.button->setObjectName(QLatin1String(entry.name));
        entry.button->setToolTip(QLatin1String(entry.toolTip));
        entry.button->setIcon(parent->style()->standardIcon(entry.icon));
        entry.button->setIconSize(IconSize);
        twips.place(entry.button, entry.designed);
        KeepCaptionWhole(entry.button);
    }
    // The tips are terse; a screen reader says what each button does.
    made.Command3->setAccessibleDescription(QStringLiteral("Open the address in the address box"));
    made.Command4->setAccessibleDescription(QStringLiteral("Show the previous page"));
    made.Command5->setAccessibleDescription(QStringLiteral("Show the next page"));
    made.Command6->setAccessibleDescription(QStringLiteral("Stop loading the page"));
    made.Command7->setAccessibleDescription(QStringLiteral("Load the page again"));
    return made;
}

void AddBrowserKeys(const BrowserButtons &buttons, QLineEdit *address, QWidget *pageView)
{
    QWidget *pane = address->parentWidget();
    const auto key = [pane](const QKeySequence &sequence, auto action) {
        auto *shortcut = new QShortcut(sequence, pane);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, pane, action);
        return shortcut;
    };
    key(QKeySequence::Back, [back = buttons.Command4] { back->click(); });
    key(QKeySequence::Forward, [forward = buttons.Command5] { forward->click(); });
    key(QKeySequence::Refresh, [refresh = buttons.Command7] { refresh->click(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [address] {
        address->setFocus(Qt::ShortcutFocusReason);
        address->selectAll();
    });
    QShortcut *stop =
        key(QKeySequence(Qt::Key_Escape), [stop = buttons.Command6] { stop->click(); });
    QObject::connect(
        qApp, &QApplication::focusChanged, stop, [stop, pageView](QWidget *, QWidget *now) {
            stop->setEnabled(!now || (now != pageView && !pageView->isAncestorOf(now)));
        });
}
