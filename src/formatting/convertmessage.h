#pragma once

#include <QString>

struct MarkupTemplate;
class TemplateStore;

// Converts the text with one template: web addresses in its link form, e-mail addresses in its
// e-mail form, or, while that form is empty, in the link form with MailCall01 before the address.
QString ConvertWithTemplate(const QString &text, const MarkupTemplate &markup);

// Converts the text with the template named like the selected dialect; "text" (even when a custom
// template has that name), any name without a template and an empty name (no row selected) leave
// the text unchanged.
QString ConvertMessage(const QString &text, const QString &dialectName, const TemplateStore &store);

// The text that leaves the program by any path: the message with two line breaks appended,
// converted into the selected dialect.
QString OutgoingMessage(const QString &message, const QString &dialectName,
                        const TemplateStore &store);

// Whether converting into the selected dialect writes HTML, found the way ConvertMessage finds
// its template: false for "text".
bool DialectWritesHtml(const QString &dialectName, const TemplateStore &templates);
