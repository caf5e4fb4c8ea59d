// run_outcome.h: what a run leaves that a user could see, for the tests
// that run one script several ways and require the same result: with the
// decode cache and without, in one call and in slices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exec/run.h"
#include "test_support.h"

namespace qptest {

// A capturing host with two joysticks whose buttons depend on the id, so
// that joyGetKeyCode stores values that differ from run to run of a script
// only if the interpreter does. Every wait records the turtle values as they
// stand, which is all a picture is made of.
class CRecordingHost : public CCaptureHost {
public:
    explicit CRecordingHost(const CTurtleSnapshot& turtle) : m_turtle(turtle) {}
    void Wait(int32_t milliseconds) override {
        CCaptureHost::Wait(milliseconds);
        RecordPose();
    }
    uint32_t JoyGetNumDevs() override { return 2; }
    uint32_t JoyGetPos(uint32_t id, CJoyInfo& info) override {
        if (id > 1) return JOYERR_UNPLUGGED;
        info.buttons = 5 + id;
        return JOYERR_NOERROR;
    }
    void RecordPose() {
        const CTurtleSnapshot::Values v = m_turtle.Read();
        m_poses.push_back({v.penDown, v.stepSize, v.angle});
    }

    std::vector<std::vector<double>> m_poses;

private:
    const CTurtleSnapshot& m_turtle;
};

struct CRunOutcome {
    std::string out;
    std::vector<int32_t> waits;
    std::vector<std::vector<double>> poses;  // at each wait, then at the end
    std::string error;                       // message and line: standard error and exit code
    bool budgetSpent = false;

    bool operator==(const CRunOutcome&) const = default;
};

// How a script is run: with the cache or without, in one call (slice 0) or
// in RunUntilPause slices of that many statements, within a whole-run
// budget (-1: none).
struct CRunWay {
    bool cache = true;
    int64_t slice = 0;
    int64_t budget = -1;
};

inline CRunOutcome RunOneWay(const std::string& bytes, ETextEncoding encoding, std::string_view args,
                             const CRunWay& way) {
    CScriptRun run;
    CRecordingHost host(run.Turtle());
    run.SetHost(host);
    if (way.budget >= 0) run.SetStatementBudget(way.budget);
    run.SetDecodeCache(way.cache);
    CRunOutcome outcome;
    try {
        const std::optional<CScriptError> error =
            run.RunText(bytes, args, encoding, way.slice == 0 ? CScriptRun::kNoSliceLimit : way.slice);
        if (error) outcome.error = error->Text();
    } catch (const CStatementBudgetSpent&) {
        outcome.budgetSpent = true;
    }
    host.RecordPose();
    outcome.out = std::move(host.m_out);
    outcome.waits = std::move(host.m_waits);
    outcome.poses = std::move(host.m_poses);
    return outcome;
}

}  // namespace qptest
