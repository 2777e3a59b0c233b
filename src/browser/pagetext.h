#pragma once

#include "browser/browsercomponent.h"

#include <QString>

// Text on its way into a page, and whether a rich editor takes it as formatting (markup) or
// as plain text.
struct PageText
{
    // Implicit, so that plain text is written as itself.
    PageText(QString text = QString(),
             BrowserComponent::TextKind kind = BrowserComponent::TextKind::Plain)
        : text(std::move(text)), kind(kind)
    {}

    QString text;
    BrowserComponent::TextKind kind;
};

// The message the user wrote, and the same message converted into the chosen dialect.
struct OutgoingMessageText
{
    QString written;
    PageText converted;
};
