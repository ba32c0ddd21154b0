#include "pixels/TextFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// 200 opens of a text file of 23 bytes, each reading its line, as a small gel library
// or a damaged show is read: a file takes the memory it needs, so they should take some
// milliseconds, not the tens that reserving megabytes for each costs (and seconds under
// the sanitizers).
static void BM_LineReader_Open200SmallFiles(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("small.txt"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("a line of twenty-three\n");
    file.close();
    for (auto _ : state)
        for (int i = 0; i < 200; ++i) {
            std::optional<LineReader> in = LineReader::openFile(path);
            benchmark::DoNotOptimize(in->readLine());
        }
}
BENCHMARK(BM_LineReader_Open200SmallFiles)->Unit(benchmark::kMillisecond);
