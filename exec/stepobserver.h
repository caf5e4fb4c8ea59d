// stepobserver.h: what the turtle's clock tells whoever follows the run step
// by step (the animation and SVG pictures), so that they need not keep
// pictures of their own.
#pragma once

#include <cstdint>

#include "model/canvas.h"

class CStepObserver {
public:
    virtual ~CStepObserver() = default;

    // The clock went from `before` to `after` steps. `taken` is the step the
    // canvas took last, when `after` is one more than `before`; null when
    // the steps were counted without being taken, which leaves the picture
    // as it was.
    virtual void AfterSteps(int64_t before, int64_t after, const CTurtleStep* taken,
                            CTurtleCanvas& canvas) = 0;
    // Whether the observer must see each step taken. One that does not is
    // told of the steps a turtle turning on the spot takes as of steps
    // counted: the heading changes, but nothing on the picture does.
    virtual bool FollowsEachStep() const { return true; }
};
