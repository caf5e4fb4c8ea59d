// turtle.h: the turtle values the canvas reads while the script runs.
//
// The canvas reads the three turtle variables about a hundred times a second
// from its own thread while the script thread writes the variable tables.
// Instead of reading the tables, it reads this snapshot: every store into the
// globals under one of the three names also publishes the value here, as the
// double that evaluating the bare name would give. Neither side ever waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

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
