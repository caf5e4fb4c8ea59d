// turtle.h: the turtle values the canvas reads while the script runs.
//
// The canvas reads the three turtle variables about a hundred times a second
// from its own thread while the script thread writes the variable tables.
// Instead of reading the tables, it reads this snapshot: every store into the
// globals under one of the three names also publishes the value here, as the
// double that evaluating the bare name would give. Neither side ever waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

// The three turtle variables have fixed ids: a store into the globals
// publishes to the canvas when its id is below kTurtleNameCount, without
// looking at the name. The names are interned first, in this order.
enum : int32_t { kIdPenDown = 0, kIdStepSize = 1, kIdAngle = 2, kTurtleNameCount = 3 };
inline constexpr std::array<std::string_view, kTurtleNameCount> kTurtleNames = {
    "sys_pendown_flg", "sys_step_size", "sys_angle"};

// A tick moves the turtle by the step size and turns it by the angle, each
// held to these limits; a step of kTurtleStepLimit is one pixel.
inline constexpr double kTurtleStepLimit = 64.0;
inline constexpr double kTurtleTurnLimit = 8.0;

class CTurtleSnapshot {
public:
    struct Values {
        double penDown = 0.0;
        double stepSize = 0.0;
        double angle = 0.0;
    };
    void Publish(std::string_view name, double value);
    // The same by the name's fixed id (names.h): 0 pen, 1 step size, 2 angle.
    void PublishId(int32_t id, double value) { m_values[id].store(value, std::memory_order_relaxed); }
    Values Read() const;
    void Reset();

private:
    std::atomic<double> m_values[3] = {0.0, 0.0, 0.0};  // by fixed id
};
