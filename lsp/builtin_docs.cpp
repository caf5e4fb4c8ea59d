// builtin_docs.cpp: the built-ins' documentation rows.
#include "lsp/builtin_docs.h"

#include <algorithm>
#include <array>

namespace {

// Each row gives a name, its call form, a completion snippet, the English and Japanese text and
// the names it stores into. CTAD sizes the array from these 15 rows. In a snippet, ${n:x} is an
// editor field, a repeated ${1:i} is one field mirrored at each place, and $0 is where the cursor
// ends. Row order is the order of BuiltinDocs, so it is also the order these names take in a
// completion list. An empty stores column makes BuiltinHover leave out its "Stores into" line.
constexpr std::array kBuiltinDocs = {
    CBuiltinDoc{"print", "print(e1, e2, ...)", "print(${1:value})",
                "Writes the values of the expressions with nothing between them, then a line end. Text in "
                "double quotes is read as a name and prints as 0.",
                "式の値を間をあけずに書き、改行する。二重引用符の文字列は名前として読まれ、0 と書かれる。", ""},
    CBuiltinDoc{"message", "message(text, ...)", "message(${1:text})",
                "Writes the argument texts as they stand, unevaluated and without the commas, then a line end.",
                "引数の文字列を計算せずにそのまま、コンマを除いて書き、改行する。", ""},
    CBuiltinDoc{"if", "if(condition) { ... }", "if(${1:condition}) {\n\t$0\n}",
                "Runs the block when the condition is not 0 (the exact value: if(0.5) runs), and sets the "
                "function's flag that the next else reads.",
                "条件が 0 でないとき（値そのもの：if(0.5) は実行する）ブロックを実行し、次の else が読む関数のフラグを設定する。",
                ""},
    CBuiltinDoc{"else", "else(condition) { ... }, else() { ... }", "else() {\n\t$0\n}",
                "Runs the block when the last if or else of this function did not run its own; else(c) is an "
                "else-if. The parentheses are required.",
                "この関数の直前の if または else がブロックを実行しなかったときに実行する。else(c) は else-if。括弧は必須。",
                ""},
    CBuiltinDoc{"for", "for(i = start, condition, i = step) { ... }",
                "for(${1:i} = ${2:0}, ${1:i} < ${3:n}, ${1:i} = ${1:i} + 1) {\n\t$0\n}",
                "Loops while the condition, truncated to an integer, is not 0; it tests the condition at the end "
                "of every pass before the step runs, and again after it. The loop variable is always real.",
                "整数に切り捨てた条件が 0 でない間くり返す。各回の終わりに、ステップの前と後で条件を調べる。ループ変数は常に実数。",
                "the variables of its first and third arguments"},
    CBuiltinDoc{"while", "while(condition) { ... }", "while(${1:condition}) {\n\t$0\n}",
                "Loops while the condition, truncated to an integer, is not 0 (while(0.5) does not run).",
                "整数に切り捨てた条件が 0 でない間くり返す（while(0.5) は実行しない）。", ""},
    CBuiltinDoc{"break", "break()", "break()", "Leaves the innermost loop of the running function.",
                "実行中の関数のいちばん内側のループを抜ける。", ""},
    CBuiltinDoc{"wait", "wait(ms)", "wait(${1:ms})",
                "Pauses the script for ms milliseconds; the turtle goes on moving. A negative value does not wait.",
                "スクリプトを ms ミリ秒止める。その間もタートルは動き続ける。負の値では待たない。", ""},
    CBuiltinDoc{"penUp", "penUp()", "penUp()", "Lifts the pen: the turtle moves without drawing.",
                "ペンを上げる：タートルは線を描かずに動く。", "sys_pendown_flg"},
    CBuiltinDoc{"penDown", "penDown()", "penDown()", "Puts the pen down: the turtle draws as it moves.",
                "ペンを下ろす：タートルは動きながら線を描く。", "sys_pendown_flg"},
    CBuiltinDoc{"setStepSize", "setStepSize(n)", "setStepSize(${1:n})",
                "Sets the speed: n/64 pixel per 10 ms step, from -64 to 64.",
                "速さを設定する：10 ms ごとに n/64 ピクセル、-64 から 64 まで。", "sys_step_size"},
    CBuiltinDoc{"addAngle", "addAngle(d)", "addAngle(${1:d})",
                "Sets the turning rate: d degrees per step, from -8 to 8, counter-clockwise. It sets the rate, "
                "it does not add to it.",
                "回転の速さを設定する：1 ステップに d 度、-8 から 8 まで、反時計回り。加えるのではなく設定する。",
                "sys_angle"},
    CBuiltinDoc{"joyGetNumDevs", "joyGetNumDevs()", "joyGetNumDevs()",
                "Stores the number of controller slots in retValue.", "コントローラーのスロット数を retValue に入れる。",
                "retValue"},
    CBuiltinDoc{"joyGetKeyCode", "joyGetKeyCode(b, id)", "joyGetKeyCode(${1:b}, ${2:id})",
                "Reads controller id: retValue is the result code, b the button bits.",
                "コントローラー id を読む：retValue に結果コード、b にボタンのビットを入れる。", "b (its first argument), retValue"},
    CBuiltinDoc{"plim", "plim()", "plim()", "Halves the integer values of L, R and C and stores them as global integers.",
                "L、R、C の整数値を半分にし、グローバルな整数として入れる。", "L, R, C"},
};

// The built-in globals: these 8 rows are offered by completion at every cursor position. Hover
// reads a row only when the script declares no global of the same name, because NameHover looks up
// the script's global first.
constexpr std::array kBuiltinGlobalDocs = {
    CBuiltinGlobalDoc{"retValue", "Built-in global: where joyGetNumDevs and joyGetKeyCode store their result, and "
                                  "how functions hand results back.",
                      "組み込みのグローバル変数：joyGetNumDevs と joyGetKeyCode が結果を入れる。関数が結果を返すのにも使う。"},
    CBuiltinGlobalDoc{"JOYERR_NOERROR", "Built-in global, 0: joyGetKeyCode read the controller.",
                      "組み込みのグローバル変数、0：joyGetKeyCode がコントローラーを読めた。"},
    CBuiltinGlobalDoc{"MMSYSERR_NODRIVER", "Built-in global, 6: no controller driver.",
                      "組み込みのグローバル変数、6：コントローラーのドライバーがない。"},
    CBuiltinGlobalDoc{"MMSYSERR_INVALPARAM", "Built-in global, 11: no such controller slot.",
                      "組み込みのグローバル変数、11：そのスロットはない。"},
    CBuiltinGlobalDoc{"JOYERR_UNPLUGGED", "Built-in global, 167: the controller is not plugged in.",
                      "組み込みのグローバル変数、167：コントローラーがつながっていない。"},
    CBuiltinGlobalDoc{"sys_pendown_flg", "Built-in global: 1 while the pen is down, set by penDown and penUp.",
                      "組み込みのグローバル変数：ペンが下りている間 1。penDown と penUp が設定する。"},
    CBuiltinGlobalDoc{"sys_step_size", "Built-in global: the speed setStepSize set.",
                      "組み込みのグローバル変数：setStepSize が設定した速さ。"},
    CBuiltinGlobalDoc{"sys_angle", "Built-in global: the turning rate addAngle set.",
                      "組み込みのグローバル変数：addAngle が設定した回転の速さ。"},
};

// One linear search serves both tables, with CRow and N deduced from the array. The tables are
// short, so no index is kept. The first row whose name matches exactly is returned, byte for byte
// and case-sensitive: "penup" finds nothing. No row has an empty name, so an empty name gives
// null.
template <typename CRow, size_t N>
const CRow* FindRow(const std::array<CRow, N>& rows, std::string_view name) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const CRow& r) { return r.name == name; });
    // The pointer is to an element of a namespace-scope constexpr array, so it stays valid for the
    // whole run and the caller never owns it.
    return row == rows.end() ? nullptr : &*row;
}

}  // namespace

// Both spans view the static arrays directly; nothing is copied and they never dangle.
std::span<const CBuiltinDoc> BuiltinDocs() { return kBuiltinDocs; }
std::span<const CBuiltinGlobalDoc> BuiltinGlobalDocs() { return kBuiltinGlobalDocs; }
// Callers must test for null: hover uses a null result to fall through to the script's own
// functions and names.
const CBuiltinDoc* BuiltinDoc(std::string_view name) { return FindRow(kBuiltinDocs, name); }
const CBuiltinGlobalDoc* BuiltinGlobalDoc(std::string_view name) { return FindRow(kBuiltinGlobalDocs, name); }
