// clock.h: the turtle's steps on its canvas, and the virtual clock that
// times them.
//
// The turtle takes one step for every 10 ms of the clock it runs on. On the
// virtual clock, statements take no time and wait(n) moves the clock on by n
// milliseconds, taking a step at every multiple of 10 ms it reaches or
// passes: the result is the same on any machine, however fast, which is what
// makes headless runs usable as tests, and the same in the window's --speed
// mode, the fuzzer and the browser, which all use this clock. The window's
// real-time mode times the steps by the wall clock but takes them here too.
//
// The stepping rule, the same for every host: a batch of steps that fell due
// together reads the turtle's values once (nothing can change them in
// between: either the script is the one waiting, or it has stopped), and
// once a step leaves the turtle exactly where it was, pointing exactly the
// same way, every later step of the batch would do the same: the dot goes on
// the same pixels and the pose stays. Those steps are counted without being
// taken, so a long wait of a turtle standing still costs no time. A turtle
// that turns on the spot (step size 0) changes nothing but its heading, so
// unless someone follows each step (an animation), the rest of the batch
// only sums the turns into the heading. A host that must show every step at
// its own time takes batches of one.
//
// Nothing here uses a platform library.
#pragma once

#include <cstdint>

#include "exec/host.h"
#include "exec/stepobserver.h"
#include "model/canvas.h"
#include "model/turtle.h"

// Thrown out of Wait when the run has taken all the steps it was allowed; it
// unwinds through the interpreter, and the runner catches it where the run
// started.
struct CHeadlessRunOver {};

class CVirtualClock final : public CScriptTimer {
public:
    // `turtle`: the run's turtle values, which the steps read.
    // `stepLimit`: the number of turtle steps the run lasts (--ticks); -1 for
    // no limit. The canvas has the window's size unless a caller that wants
    // no picture of that size (the fuzzer, which makes one run per input)
    // asks for less, and keeps pixels unless the caller wants no picture.
    explicit CVirtualClock(const CTurtleSnapshot& turtle, int64_t stepLimit = -1,
                           int32_t canvasWidth = kCanvasWidth, int32_t canvasHeight = kCanvasHeight,
                           ECanvasPixels pixels = ECanvasPixels::Kept);

    // Advances the clock by max(ms, 0) and takes the turtle steps that fall
    // due; throws CHeadlessRunOver right after the last allowed step.
    void Wait(int32_t milliseconds) override;

    // Advances the clock by max(ms, 0) and gives the number of steps that
    // fell due, without taking them: for a host that times them itself.
    int64_t Advance(int32_t milliseconds);

    // Up to `count` steps as one batch, never beyond the limit.
    void TakeSteps(int64_t count);
    // After the script has ended: the steps still missing up to the limit.
    void TakeRemainingSteps();

    int64_t ClockMs() const { return m_clockMs; }
    int64_t Steps() const { return m_steps; }
    bool LimitReached() const { return m_stepLimit >= 0 && m_steps >= m_stepLimit; }
    const CTurtleCanvas& Canvas() const { return m_canvas; }
    // The frame the window shows after the last step, composed when asked
    // for: only the frames someone looks at are worth composing.
    const CPixelBuffer& Frame();
    // Told of every step as it is taken or counted, on the thread and under
    // the lock that take it; null: nobody.
    void SetStepObserver(CStepObserver* observer) { m_observer = observer; }

private:
    const CTurtleSnapshot& m_turtle;
    int64_t m_stepLimit;
    int64_t m_clockMs = 0;
    int64_t m_steps = 0;
    CTurtleCanvas m_canvas;
    bool m_frameStale = false;
    CStepObserver* m_observer = nullptr;
};
