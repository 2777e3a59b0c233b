#pragma once

#include <QString>

// The one way the program asks or tells the user something in a modal box.
// The program shows a message box; tests record the call and answer it.
class Prompts
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Prompts() = default;
    virtual Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;
    // A text of any length with one OK button: in a message box while it fits the screen,
    // otherwise read-only in a box that scrolls. The one rule for every text that may be long.
    virtual void showText(const QString &text, const QString &title, Icon icon) = 0;
};
