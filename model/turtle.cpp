// turtle.cpp: publishing and reading the turtle snapshot.
#include "model/turtle.h"


void CTurtleSnapshot::Publish(std::string_view name, double value) {
    // Cheap rejection first: every global store passes through here.
    if (name.size() < 9 || name.compare(0, 4, "sys_") != 0) return;
    for (int32_t id = 0; id < kTurtleNameCount; ++id)
        if (name == kTurtleNames[static_cast<size_t>(id)]) return PublishId(id, value);
}

CTurtleSnapshot::Values CTurtleSnapshot::Read() const {
    return {m_values[kIdPenDown].load(std::memory_order_relaxed), m_values[kIdStepSize].load(std::memory_order_relaxed),
            m_values[kIdAngle].load(std::memory_order_relaxed)};
}

void CTurtleSnapshot::Reset() {
    for (std::atomic<double>& v : m_values) v.store(0.0, std::memory_order_relaxed);
}
