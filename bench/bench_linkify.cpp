// Throughput of LinkifyText against the plain conversion the tests check it with, on forum prose
// with few, no and very many addresses.

#include "formatting/linkify.h"
#include "linkifybench.h"
#include "linkifyreference.h"

#include <cstdio>

namespace {

void run(const LinkifyBenchInput &input, int repetitions, int referenceRepetitions)
{
    const QString &text = input.text;
    QString fast;
    const Timing fastTiming = measure(
        [&text] {
            return LinkifyText(text, BenchLinkOpen01, BenchLinkOpen02, BenchLinkClose01,
                               BenchMailCall01);
        },
        repetitions, fast);
    QString reference;
    const Timing referenceTiming = measure(
        [&text] {
            return LinkifyReference(text, BenchLinkOpen01, BenchLinkOpen02, BenchLinkClose01,
                                    BenchMailCall01);
        },
        referenceRepetitions, reference);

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
    std::printf("LinkifyText with the html template. best, median: MB/s (millions of input "
                "characters per second); ms: median time of one conversion.\n");
    std::printf("%-38s %8s | %-24s | %-27s | %8s\n", "", "", "LinkifyText", "plain reference", "");
    std::printf("%-38s %8s | %7s %7s %8s | %7s %7s %9s | %8s  %s\n", "text", "chars", "best",
                "median", "ms", "best", "median", "ms", "ratio", "output");
    for (const LinkifyBenchInput &input : linkifyBenchInputs())
        run(input, 50, 5);
    return 0;
}
