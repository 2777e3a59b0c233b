#pragma once

#include <QString>

class TemplateStore;

// Converts the text with the template named like the selected dialect; the row "text", any
// name without a template and an empty name (no row selected) leave the text unchanged.
QString ConvertMessage(const QString &text, const QString &dialectName, const TemplateStore &store);

// The text that leaves the program by any path: the message with two line breaks appended,
// converted into the selected dialect.
QString OutgoingMessage(const QString &message, const QString &dialectName,
                        const TemplateStore &store);
