#pragma once
// Runs one benchmark alone in a program of its own: this benchmark program started again
// with a filter for that run only. Whatever ran before in this process, the memory it
// left with the C library (freed, yet kept by the heaps of threads that are gone, which
// malloc_trim does not give back) cannot be taken again unseen there, so a figure of
// memory means the same in every order.
//
// A benchmark calls ranInFreshProgram first: in the program that runs the benchmarks it
// runs the fresh one, hands on what it printed (the lines that begin with `printed`), its
// counters and its manual time (the benchmark uses UseManualTime), and returns true; in
// the fresh program it returns false, and the benchmark measures.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

inline bool ranInFreshProgram(benchmark::State& state, const QString& name, int arguments,
                              const QStringList& printed)
{
    const char* const aloneVariable = "TVX_BENCH_ALONE";
    if (qEnvironmentVariableIsSet(aloneVariable))
        return false;
    QString run = name;
    for (int i = 0; i < arguments; ++i)
        run += QLatin1Char('/') + QString::number(state.range(i));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("run.json"));
    QProcess fresh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(aloneVariable), QStringLiteral("1"));
    fresh.setProcessEnvironment(env);
    for (auto _ : state) {
        fresh.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^%1/").arg(run), QStringLiteral("--benchmark_out=") + out,
                     QStringLiteral("--benchmark_out_format=json")});
        if (!fresh.waitForFinished(-1) || fresh.exitCode() != 0) {
            state.SkipWithError("the fresh program did not run the benchmark");
            return true;
        }
        for (const QByteArray& line : fresh.readAllStandardOutput().split('\n'))
            for (const QString& start : printed)
                if (line.startsWith(start.toUtf8()))
                    std::printf("%s\n", line.constData());
        QFile json(out);
        json.open(QIODevice::ReadOnly);
        const QJsonArray runs = QJsonDocument::fromJson(json.readAll()).object().value(QLatin1String("benchmarks")).toArray();
        if (runs.size() != 1) {
            state.SkipWithError("the fresh program reported no single run");
            return true;
        }
        const QJsonObject ran = runs.first().toObject();
        if (ran.value(QLatin1String("error_occurred")).toBool()) {
            state.SkipWithError(qPrintable(ran.value(QLatin1String("error_message")).toString()));
            return true;
        }
        // What the fresh program counted, and the time it gave for its one iteration.
        const QStringList own = {"family_index", "per_family_instance_index", "repetitions", "repetition_index",
                                 "threads",      "iterations",                "real_time",   "cpu_time"};
        for (auto it = ran.begin(); it != ran.end(); ++it)
            if (it.value().isDouble() && !own.contains(it.key()))
                state.counters[it.key().toStdString()] = it.value().toDouble();
        const double scale = ran.value(QLatin1String("time_unit")).toString() == QLatin1String("ms") ? 1e-3 : 1e-9;
        state.SetIterationTime(ran.value(QLatin1String("real_time")).toDouble() * scale);
    }
    return true;
}

} // namespace bench
