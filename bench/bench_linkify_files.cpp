// The C++ side of the comparison with a peer link finder (compare_linkify.sh): writes the benchmark
// texts to files, so both programs read the same text, and measures LinkifyText on one file.
//
//   bench_linkify_files write DIR                   writes DIR/<key>.txt for every text
//   bench_linkify_files measure FILE REPETITIONS    prints "<median MB/s> <links made>"

#include "formatting/linkify.h"
#include "linkifybench.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

int writeInputs(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    for (const LinkifyBenchInput &input : linkifyBenchInputs()) {
        QFile file(QDir(folder).filePath(input.key + u".txt"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(input.text.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
        std::printf("%s\t%s\n", qPrintable(input.key), qPrintable(input.name));
    }
    return 0;
}

int measureFile(const QString &path, int repetitions)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const auto convert = [&text] {
        return LinkifyText(text, BenchLinkOpen01, BenchLinkOpen02, BenchLinkClose01,
                           BenchMailCall01);
    };
    QString converted;
    // The same untimed warm-up runs as the peer's, which let its compiler optimise.
    measure(convert, 3, converted);
    const Timing timing = measure(convert, repetitions, converted);
    const qsizetype links = converted.count(BenchLinkClose01) - text.count(BenchLinkClose01);
    std::printf("%.1f %lld\n", double(text.size()) / 1e6 / timing.median,
                static_cast<long long>(links));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == u"write"_s && argc == 3)
        return writeInputs(QString::fromLocal8Bit(argv[2]));
    if (command == u"measure"_s && argc == 4)
        return measureFile(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s write DIR | measure FILE REPETITIONS\n", argv[0]);
    return 2;
}
