#pragma once
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// An error the program raises on purpose: an error number and a message, as the
// unhandled-exception report shows them.
struct RuntimeException : std::exception {
    int errorNumber = 0;
    QString message;

    RuntimeException(int number, QString text) : errorNumber(number), message(std::move(text)) {}
    const char* what() const noexcept override { return "RuntimeException"; }
};

namespace errors {
// Reports the exception being handled (call only inside a catch block) to the
// application's unhandled-exception hook: a RuntimeException with its number and
// message, any std::exception as number 0 with what(), anything else as 0 and "".
void reportCurrentException();
}

// Runs program code from a layer entry point (an event, a menu command, a timer, a
// drop, a paint). Exceptions never cross Qt's frames: one that escapes is reported and
// the fallback is returned instead.
template <class F, class R = std::invoke_result_t<F>>
R guarded(F&& f, R fallback = R{})
{
    try {
        return std::forward<F>(f)();
    } catch (...) {
        errors::reportCurrentException();
    }
    return fallback;
}

template <class F>
    requires std::is_void_v<std::invoke_result_t<F>>
void guarded(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        errors::reportCurrentException();
    }
}
