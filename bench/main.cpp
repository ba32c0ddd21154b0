#include "BenchFixtures.h"
#include "platform/GuardedApplication.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchfixtures {

namespace {
std::vector<std::unique_ptr<Kept>>& kept()
{
    static std::vector<std::unique_ptr<Kept>> all;
    return all;
}
std::unique_ptr<Kept>& program()
{
    static std::unique_ptr<Kept> one;
    return one;
}
} // namespace

void keep(std::unique_ptr<Kept> fixture)
{
    kept().push_back(std::move(fixture));
}

void keepProgram(std::unique_ptr<Kept> fixture)
{
    endProgram();
    program() = std::move(fixture);
}

Kept* keptProgram()
{
    return program().get();
}

void endProgram()
{
    program().reset();
}

void endAll()
{
    endProgram();
    while (!kept().empty())
        kept().pop_back();
}

} // namespace benchfixtures

// The one Qt application of a run, offscreen unless QT_QPA_PLATFORM says otherwise. It
// lives in main, as Qt asks: a static one would be ended after Qt's globals that its
// objects still use.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchfixtures::endAll();
    return 0;
}
