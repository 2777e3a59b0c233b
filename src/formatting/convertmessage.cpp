#include "convertmessage.h"

#include "formatting/linkify.h"
#include "formatting/markuptemplate.h"

QString ConvertMessage(const QString &text, const QString &dialectName, const TemplateStore &store)
{
    // An empty name would match the first unused custom slot, whose empty pieces write every
    // address twice.
    if (dialectName.isEmpty())
        return text;
    const MarkupTemplate *markup = store.findByName(dialectName);
    if (!markup)
        return text;
    return LinkifyText(text, markup->LinkOpen01, markup->LinkOpen02, markup->LinkClose01,
                       markup->MailCall01);
}

QString OutgoingMessage(const QString &message, const QString &dialectName,
                        const TemplateStore &store)
{
    return ConvertMessage(message + QStringLiteral("\r\n\r\n"), dialectName, store);
}
