// turtle.cpp: publishing and reading the turtle snapshot.
#include "model/turtle.h"

void CTurtleSnapshot::Publish(std::string_view name, double value) {
    // Cheap rejection first: every global store passes through here.
    if (name.size() < 9 || name.compare(0, 4, "sys_") != 0) return;
    if (name == "sys_pendown_flg") m_penDown.store(value, std::memory_order_relaxed);
    else if (name == "sys_step_size") m_stepSize.store(value, std::memory_order_relaxed);
    else if (name == "sys_angle") m_angle.store(value, std::memory_order_relaxed);
}

CTurtleSnapshot::Values CTurtleSnapshot::Read() const {
    return {m_penDown.load(std::memory_order_relaxed), m_stepSize.load(std::memory_order_relaxed),
            m_angle.load(std::memory_order_relaxed)};
}

void CTurtleSnapshot::Reset() {
    m_penDown.store(0.0, std::memory_order_relaxed);
    m_stepSize.store(0.0, std::memory_order_relaxed);
    m_angle.store(0.0, std::memory_order_relaxed);
}
