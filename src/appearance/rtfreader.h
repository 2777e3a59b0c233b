#pragma once

#include <QByteArray>

class QTextDocument;

// Reads rich text (RTF) into a document: groups, font and colour tables, bold, italic and
// underline, font sizes, paragraphs with alignment, indents and spacing, bullet lists,
// "\'hh" characters in code page 1252, "\uN" characters, hyperlink fields, and destinations
// it does not know skipped. The input is untrusted: damaged or hostile bytes never crash
// or hang the reader, and nothing is loaded from outside the bytes given. Links keep their
// target as the anchor of their text; following them is the viewer's decision.
void ReadRtf(const QByteArray &rtf, QTextDocument *document);
