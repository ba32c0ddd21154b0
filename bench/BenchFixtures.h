#pragma once
// What the benchmarks share across runs (a studio, a stage, picture files) is made by the
// first benchmark that needs it and ended by main, last made first, while the Qt
// application is still there: ended by the exit handlers, as function statics are, it
// would outlive the application and Qt's own globals.
#include <memory>

namespace benchfixtures {

struct Kept {
    virtual ~Kept() = default;
};

void keep(std::unique_ptr<Kept> fixture);
// Ends every fixture kept; main calls it once the benchmarks are done.
void endAll();

// The program (an application object and its windows) is one at a time, as when it
// runs: its stage and slide show are single windows that a second application object
// would find and use, with the rows, models and show the first one left there. The
// program a benchmark shares with others is kept in one place; a benchmark that makes
// its own program, or shares another, ends it first.
void keepProgram(std::unique_ptr<Kept> program);
Kept* keptProgram();
void endProgram();

} // namespace benchfixtures

// The program of kind T that benchmarks share: the one kept when it is a T, else a new
// one, made after the one kept before has ended.
template <class T> T& benchProgram()
{
    struct Holder : benchfixtures::Kept {
        T value;
    };
    if (auto* kept = dynamic_cast<Holder*>(benchfixtures::keptProgram()))
        return kept->value;
    benchfixtures::endProgram();
    auto holder = std::make_unique<Holder>();
    T* value = &holder->value;
    benchfixtures::keepProgram(std::move(holder));
    return *value;
}

// The one T of the run, made at the first call. T holds no program (see benchProgram).
template <class T> T& benchFixture()
{
    struct Holder : benchfixtures::Kept {
        T value;
    };
    static T* const made = [] {
        auto holder = std::make_unique<Holder>();
        T* value = &holder->value;
        benchfixtures::keep(std::move(holder));
        return value;
    }();
    return *made;
}
