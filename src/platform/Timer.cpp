/*
 * Wraps a QTimer whose timeout calls fire(); mode and period decide how that QTimer runs, and
 * fire() runs onAction through guarded.
 */
#include "platform/Timer.h"
#include "platform/Errors.h"

Timer::Timer(QObject* parent, int periodMs, Mode mode) : QObject(parent), period_(periodMs)
{
    connect(&timer_, &QTimer::timeout, this, [this] { fire(); });
    setMode(mode);
}

void Timer::setMode(Mode mode)
{
    mode_ = mode;
    timer_.stop();
    if (mode == Mode::off)
        return;
    timer_.setSingleShot(mode == Mode::single);
    timer_.start(period_);
}

void Timer::setPeriod(int ms)
{
    period_ = ms;
    if (mode_ != Mode::off)
        setMode(mode_);
}

void Timer::fire()
{
    // Turned off before the action runs, so an action that sets the mode again restarts the timer.
    if (mode_ == Mode::single) {
        mode_ = Mode::off;
        timer_.stop();
    }
    if (onAction)
        guarded([&] { onAction(); });
}
