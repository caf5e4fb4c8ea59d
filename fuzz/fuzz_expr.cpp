// fuzz_expr.cpp: the expression tokenizer, the postfix order and the
// evaluator.
//
// The input is one expression, evaluated inside a finished run whose globals
// and main's locals hold integers and reals, the way an assignment or a
// condition evaluates it. The run's text has the encoding a file of the
// expression's bytes would have. An error in the expression is a normal
// result.
#include <string>
#include <string_view>

#include "exec/run.h"
#include "expr/operand.h"
#include "expr/tokens.h"
#include "fuzz/require.h"
#include "script/encoding.h"

namespace {

// Tokens are views into the expression they came from.
void RequireViewsInto(const CTokenList& tokens, std::string_view expression) {
    for (std::string_view token : tokens)
        FUZZ_REQUIRE(token.data() >= expression.data() &&
                     token.data() + token.size() <= expression.data() + expression.size());
}

// Globals i (integer) and r (real); main leaves its locals a, x and y.
constexpr std::string_view kScope =
    "i = 7;\nr = 2.5;\n@main(arg a, arg b) {\n  x = 3;\n  y = -1.25;\n}\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string expression(reinterpret_cast<const char*>(data), size);
    const ETextEncoding encoding = ChooseEncoding(expression, EEncodingChoice::Auto);
    const CTextView view{expression, encoding};

    const CTokenList tokens = TokenizeExpression(view);
    RequireViewsInto(tokens, expression);
    RequireViewsInto(ToPostfix(view), expression);
    for (std::string_view token : tokens) (void)IsOperandToken(token);

    CScriptRun run;
    FUZZ_REQUIRE(!run.RunText(std::string(kScope), "4,", encoding).has_value());
    try {
        (void)ExpressionKind(run, expression);
        (void)run.Evaluate(expression);
        run.AssignExpression("z", expression);
    } catch (const CScriptError&) {
    }
    return 0;
}
