// headless.h: running a script without a window, on a virtual clock.
//
// Statements take no time and wait(n) returns at once, but it advances a
// virtual clock by n milliseconds; at every multiple of 10 ms the clock
// reaches or passes, the turtle takes the step the window's 10 ms tick would
// have given it. The result is therefore the same on any machine, however
// fast, which is what makes headless runs usable as tests.
//
// A step that leaves the turtle exactly where it was, pointing exactly the
// same way, makes every later step with the same turtle values do the same:
// the dot goes on the same pixels and the pose stays. Such steps are counted
// without being taken, so a long wait of a turtle standing still costs no
// time.
#pragma once

#include <cstdint>

#include "model/canvas.h"
#include "exec/cmdline.h"
#include "app/programhost.h"
#include "model/turtle.h"

// Thrown out of Wait when the run has taken all the steps it was allowed; it
// unwinds through the interpreter, and the runner catches it where the run
// started.
struct CHeadlessRunOver {};

// The host the script talks to in a headless run: output to stdout and
// joysticks through SDL, as in the window, but virtual time.
class CHeadlessHost : public CProgramHost {
public:
    // `turtle`: the run's turtle values, which every step reads.
    // `stepLimit`: the number of turtle steps the run lasts; -1 for no limit.
    // The canvas has the window's size unless a caller that wants no picture
    // of that size (the fuzzer, which makes one run per input) asks for less.
    explicit CHeadlessHost(const CTurtleSnapshot& turtle, int64_t stepLimit = -1,
                           int32_t canvasWidth = kCanvasWidth, int32_t canvasHeight = kCanvasHeight);

    // Advances the virtual clock by max(ms, 0) and takes the turtle steps that
    // fall due; throws CHeadlessRunOver right after the last allowed step.
    void Wait(int32_t milliseconds) override;

    // After the script has ended: the steps still missing up to the limit.
    void TakeRemainingSteps();
    // Up to `count` steps more, never beyond the limit.
    void TakeSteps(int64_t count);

    int64_t ClockMs() const { return m_clockMs; }
    int64_t Steps() const { return m_steps; }
    bool LimitReached() const { return m_stepLimit >= 0 && m_steps >= m_stepLimit; }
    const CTurtleCanvas& Canvas() const { return m_canvas; }
    // The frame the window would show after the last step.
    const CPixelBuffer& Frame();

protected:
    // One turtle step from the published turtle values. The window's paced
    // clock adds its timing and locking around it.
    virtual void TakeStep();
    // Whether steps that change nothing may be counted without being taken:
    // only while the turtle values cannot change and the steps need not take
    // time of their own.
    virtual bool MayCountStillSteps() const { return true; }

private:
    const CTurtleSnapshot& m_turtle;
    int64_t m_stepLimit;
    int64_t m_clockMs = 0;
    int64_t m_steps = 0;
    CTurtleCanvas m_canvas;
};

// Runs the script of the command line and returns the program's exit code
// once the run is over: 0, or 1 after a script error (reported on standard
// error; the PNG then shows the frame as it stood at the error) or when the
// PNG cannot be written.
int RunHeadless(const CCommandLine& options);
