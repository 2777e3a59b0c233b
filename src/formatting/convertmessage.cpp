#include "convertmessage.h"

#include "formatting/linkify.h"
#include "formatting/markuptemplate.h"

namespace {
// The template of the selected dialect; null when the text stays as it is.
const MarkupTemplate *selectedTemplate(const QString &dialectName, const TemplateStore &store)
{
    // An empty name would match the first unused custom slot, whose empty pieces write every
    // address twice.
    if (dialectName.isEmpty() || dialectName == PlainTextDialect)
        return nullptr;
    return store.findByName(dialectName);
}
} // namespace

QString ConvertWithTemplate(const QString &text, const MarkupTemplate &markup)
{
    if (!HasMailForm(markup)) {
        return LinkifyText(text, markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01,
                           markup.MailCall01);
    }
    return LinkifyText(text, {markup.LinkOpen01, markup.LinkOpen02, markup.LinkClose01},
                       {markup.MailOpen01, markup.MailOpen02, markup.MailClose01});
}

QString ConvertMessage(const QString &text, const QString &dialectName, const TemplateStore &store)
{
    const MarkupTemplate *markup = selectedTemplate(dialectName, store);
    return markup ? ConvertWithTemplate(text, *markup) : text;
}

QString OutgoingMessage(const QString &message, const QString &dialectName,
                        const TemplateStore &store)
{
    return ConvertMessage(message + QStringLiteral("\r\n\r\n"), dialectName, store);
}

bool DialectWritesHtml(const QString &dialectName, const TemplateStore &templates)
{
    const MarkupTemplate *markup = selectedTemplate(dialectName, templates);
    return markup && WritesHtml(*markup);
}
