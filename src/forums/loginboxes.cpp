#include "loginboxes.h"

#include "forums/forumsfile.h"

#include <QLineEdit>
#include <QValidator>

namespace {
// Drops the characters a login field may not hold instead of refusing the whole edit, so
// pasting a password copied with its line break still works.
class LoginFieldValidator final : public QValidator
{
public:
    using Clean = QString (*)(const QString &);

    LoginFieldValidator(Clean clean, QObject *parent) : QValidator(parent), m_clean(clean) {}

    State validate(QString &input, int &pos) const override
    {
        pos = static_cast<int>(m_clean(input.left(pos)).size());
        input = m_clean(input);
        return Acceptable;
    }

private:
    Clean m_clean;
};
} // namespace

void SetUpLoginBoxes(QLineEdit *userName, QLineEdit *password)
{
    userName->setValidator(new LoginFieldValidator(CleanUserName, userName));
    password->setValidator(new LoginFieldValidator(CleanPassword, password));
    password->setEchoMode(QLineEdit::Password);
    // Styles draw their own masking sign (Fusion a dot); 42 is "*".
    password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}
