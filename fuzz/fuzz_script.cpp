// fuzz_script.cpp: one whole script per input, run in-process.
//
// The input is the script file's bytes. It goes through everything a script
// meets: the choice of its encoding as for a file, comment removal, the
// function table, the declarations and main with a fixed argument string, on
// the headless host with its virtual clock and canvas. A script error is a
// normal end, and so is a spent budget. The checker reads every input first.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "exec/check.h"
#include "exec/run.h"
#include "fuzz/fuzz_host.h"
#include "script/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file's text ends at its first NUL; the loader never hands on more.
    const void* nul = std::memchr(data, 0, size);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;

    std::string bytes(reinterpret_cast<const char*>(data), length);
    const ETextEncoding encoding = ChooseEncoding(bytes, EEncodingChoice::Auto);
    if (encoding == ETextEncoding::Utf8) RemoveByteOrderMark(bytes);

    // The checker reads the same text without running it.
    (void)CheckScriptText(bytes, encoding);

    CScriptRun run;
    CFuzzHost host(run.Turtle());
    run.SetHost(host);
    run.SetStatementBudget(kFuzzStatementBudget);
    try {
        (void)run.RunText(std::move(bytes), "10,20,", encoding);
        host.TakeRemainingSteps();
        (void)host.Frame();
    } catch (const CStatementBudgetSpent&) {
    } catch (const CHeadlessRunOver&) {
    }
    return 0;
}
