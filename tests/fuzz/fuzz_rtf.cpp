// The rich-text reader on any bytes: it finishes, and the document holds whole characters only.

#include "appearance/rtfreader.h"
#include "fuzzcheck.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace {
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    QTextDocument document;
    ReadRtf(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
            &document);
    FUZZ_CHECK(document.characterCount() >= 1);
    const QString text = document.toPlainText();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate())
            FUZZ_CHECK(i + 1 < text.size() && text.at(++i).isLowSurrogate());
        else
            FUZZ_CHECK(!text.at(i).isLowSurrogate());
    }
    return 0;
}
