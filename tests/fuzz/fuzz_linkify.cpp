// The conversion on any text gives what the plain reference conversion gives.

#include "formatting/linkify.h"
#include "fuzzcheck.h"
#include "linkifyreference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString open01 = QStringLiteral("<a href=\"");
    const QString open02 = QStringLiteral("\">");
    const QString close01 = QStringLiteral("</a>");
    const QString mailCall01 = QStringLiteral("mailto:");
    const QString converted = LinkifyText(text, open01, open02, close01, mailCall01);
    const QString expected = LinkifyReference(text, open01, open02, close01, mailCall01);
    if (converted != expected) {
        std::fprintf(stderr, "text:      %s\nconverted: %s\nexpected:  %s\n", qUtf8Printable(text),
                     qUtf8Printable(converted), qUtf8Printable(expected));
    }
    FUZZ_CHECK(converted == expected);
    return 0;
}
