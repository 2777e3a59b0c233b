#pragma once

#include <QList>
#include <QString>

#include <functional>

// The html template's pieces, which every conversion benchmark uses.
inline const QString BenchLinkOpen01 = QStringLiteral("<a href='");
inline const QString BenchLinkOpen02 = QStringLiteral("'>");
inline const QString BenchLinkClose01 = QStringLiteral("</a>");
inline const QString BenchMailCall01 = QStringLiteral("mailto:");

// A text the conversion benchmarks run on; `key` names its file when the texts are written out for
// a peer program.
struct LinkifyBenchInput
{
    QString key;
    QString name;
    QString text;
};

// Forum prose with a few, no and very many addresses, the same on every run.
QList<LinkifyBenchInput> linkifyBenchInputs();

struct Timing
{
    double best;
    double median;
};

// Runs the conversion `repetitions` times and returns the best and median time in seconds, and the
// last result.
Timing measure(const std::function<QString()> &convert, int repetitions, QString &result);
