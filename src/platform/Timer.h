#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// A timer: off, firing once, or firing every period. A single timer turns itself off
// when it fires. Tests call fire() instead of waiting.
class Timer : public QObject {
public:
    enum class Mode { off, single, multiple };

    explicit Timer(QObject* parent = nullptr, int periodMs = 1000, Mode mode = Mode::off);

    Mode mode() const { return mode_; }
    // Setting a mode other than off (re)starts the period.
    void setMode(Mode mode);
    int period() const { return period_; }
    void setPeriod(int ms);

    // Runs the action now, as when the period ends.
    void fire();

    std::function<void()> onAction;

private:
    QTimer timer_;
    Mode mode_ = Mode::off;
    int period_ = 1000;
};
