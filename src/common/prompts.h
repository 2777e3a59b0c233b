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
    // A text too long for a message box, shown read-only and scrollable with one OK button.
    virtual void showLongText(const QString &text, const QString &title) = 0;
};
