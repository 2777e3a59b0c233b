#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where a form control stands on a page: the position of its form among the page's forms and
// its position among that form's own input and text-area elements, both zero-based and in
// document order.
struct FormFieldPosition
{
    int form = -1;
    int field = -1;
    friend bool operator==(const FormFieldPosition &, const FormFieldPosition &) = default;
};

// Prepares the serialized markup of a page body for the posting-form scan: every form start,
// form end, input tag and text-area tag begins a line of its own, written in lower case
// ("<form" and "</form>" alone on their lines). Only real tags are split: nothing inside
// comments, attribute values, script-like raw text, <template> or <noscript>, which the page's
// forms do not hold. Carriage returns of the markup become line feeds, so that a line starts
// only at a split.
QString PreparePostingMarkup(const QString &bodyOuterHtml);

// Every text area of every form in the prepared markup's lines, in document order. A control
// belongs to the innermost form open around it; every form start counts, so the form numbers
// follow the page's forms.
QList<FormFieldPosition> FindMessageFields(const QStringList &lines);
