// Throughput of the conversion against the plain one the tests check it with, on forum prose
// with few, no and very many addresses: with the html template, whose e-mail links take the web
// form, and with the ubb template, which has an e-mail form of its own.

#include "formatting/convertmessage.h"
#include "formatting/markuptemplate.h"
#include "linkifybench.h"
#include "linkifyreference.h"

#include <cstdio>

namespace {

void run(const LinkifyBenchInput &input, const MarkupTemplate &markup, int repetitions,
         int referenceRepetitions)
{
    const QString &text = input.text;
    QString fast;
    const Timing fastTiming =
        measure([&text, &markup] { return ConvertWithTemplate(text, markup); }, repetitions, fast);
    QString reference;
    const Timing referenceTiming =
        measure([&text, &markup] { return LinkifyReference(text, markup); }, referenceRepetitions,
                reference);

    const auto megabytesPerSecond = [&text](double seconds) {
        return double(text.size()) / 1e6 / seconds;
    };
    std::printf("%-38s %8lld | %7.1f %7.1f %8.2f | %7.2f %7.2f %9.1f | %7.1fx  %s\n",
                qPrintable(input.name), static_cast<long long>(text.size()),
                megabytesPerSecond(fastTiming.best), megabytesPerSecond(fastTiming.median),
                fastTiming.median * 1e3, megabytesPerSecond(referenceTiming.best),
                megabytesPerSecond(referenceTiming.median), referenceTiming.median * 1e3,
                referenceTiming.median / fastTiming.median,
                fast == reference ? "same" : "DIFFERENT");
}

} // namespace

int main()
{
    const QList<LinkifyBenchInput> inputs = linkifyBenchInputs();
    for (const int slot : {0, 1}) {
        const MarkupTemplate markup = TemplateStore::defaults(slot);
        std::printf("\nLinkifyText with the %s template. best, median: MB/s (millions of input "
                    "characters per second); ms: median time of one conversion.\n",
                    qPrintable(markup.Name));
        std::printf("%-38s %8s | %-24s | %-27s | %8s\n", "", "", "LinkifyText", "plain reference",
                    "");
        std::printf("%-38s %8s | %7s %7s %8s | %7s %7s %9s | %8s  %s\n", "text", "chars", "best",
                    "median", "ms", "best", "median", "ms", "ratio", "output");
        for (const LinkifyBenchInput &input : inputs)
            run(input, markup, 50, 5);
    }
    return 0;
}
