// fuzz_script.cpp: one whole script per input, run in-process.
//
// The input is the script file's bytes. It goes through everything a script
// meets: the choice of its encoding as for a file, comment removal, the
// function table, the declarations and main with a fixed argument string, on
// the headless host with its virtual clock and canvas. A script error is a
// normal end, and so is a spent budget. The checker reads every input too,
// without running it.
//
// Built with QP_FUZZ_DIFFERENTIAL (the target fuzz_script_diff), each input
// runs three times: with the decode cache, with every statement decoded
// again at every visit, and in slices that pause and resume. Any difference
// in output, error, end or picture is a finding: neither the cache nor a
// pause may change what a script does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "exec/check.h"
#include "exec/run.h"
#include "fuzz/fuzz_host.h"
#include "fuzz/require.h"
#include "script/encoding.h"

namespace {

// What a run leaves that a user could see.
struct CScriptOutcome {
    std::string output;
    std::optional<CScriptError> error;
    bool budgetSpent = false;
    bool runOver = false;  // the last allowed turtle step came during a wait
    CPixelBuffer frame{kFuzzCanvasWidth, kFuzzCanvasHeight};
};

constexpr char kMainArgs[] = "10,20,";

// `slice` 0 runs main in one call.
CScriptOutcome RunScript(std::string bytes, ETextEncoding encoding, bool decodeCache, bool keepOutput,
                         int64_t slice = 0) {
    CScriptRun run;
    CFuzzHost host(run.Turtle(), keepOutput);
    run.SetHost(host.Host());
    run.SetStatementBudget(kFuzzStatementBudget);
    run.SetDecodeCache(decodeCache);
    CScriptOutcome outcome;
    try {
        outcome.error =
            run.RunText(std::move(bytes), kMainArgs, encoding, slice == 0 ? CScriptRun::kNoSliceLimit : slice);
        host.Clock().TakeRemainingSteps();
    } catch (const CStatementBudgetSpent&) {
        outcome.budgetSpent = true;
    } catch (const CHeadlessRunOver&) {
        outcome.runOver = true;
    }
    outcome.frame.CopyFrom(host.Clock().Frame());
    outcome.output = host.Output();
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file's text ends at its first NUL; the loader never hands on more.
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;

    std::string bytes(reinterpret_cast<const char*>(data), length);
    const ETextEncoding encoding = ChooseEncoding(bytes, EEncodingChoice::Auto);
    if (encoding == ETextEncoding::Utf8) RemoveByteOrderMark(bytes);

#ifdef QP_FUZZ_DIFFERENTIAL
    // The slice and its cache mode vary with the input, so that the corpus
    // covers every combination.
    constexpr int64_t kSlices[] = {1, 7, 1000};
    const int64_t slice = kSlices[size % 3];
    const bool slicedCache = (size / 3) % 2 == 0;
    const CScriptOutcome cached = RunScript(bytes, encoding, true, true);
    const CScriptOutcome decoded = RunScript(bytes, encoding, false, true);
    const CScriptOutcome sliced = RunScript(std::move(bytes), encoding, slicedCache, true, slice);
    for (const CScriptOutcome* other : {&decoded, &sliced}) {
        FUZZ_REQUIRE(cached.output == other->output);
        FUZZ_REQUIRE(cached.error.has_value() == other->error.has_value());
        FUZZ_REQUIRE(!cached.error ||
                     (cached.error->message == other->error->message && cached.error->line == other->error->line));
        FUZZ_REQUIRE(cached.budgetSpent == other->budgetSpent);
        FUZZ_REQUIRE(cached.runOver == other->runOver);
        FUZZ_REQUIRE(cached.frame == other->frame);
    }
#else
    (void)CheckScriptText(bytes, encoding);
    (void)RunScript(std::move(bytes), encoding, true, false);
#endif
    return 0;
}
