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

} // namespace benchfixtures

// The one T of the run, made at the first call.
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
