// program_generator.h: random scripts from a seed, for the differential test.
//
// A seed gives the same script on every machine: the generator draws only
// from its own splitmix64 stream, never from the standard distributions,
// whose results differ between libraries. The scripts are meant to be run,
// not read: they mix every statement and operator with the quirks scripts
// rely on (leading minus, the kind taken from the first operand, names that
// change kind or scope, arguments seen from the callee, the one else flag,
// missing semicolons, comments) and with errors, some of them reached only
// on a later pass of a loop. Endless loops and recursions are allowed; the
// run's statement budget ends them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qptest {

class CProgramGenerator {
public:
    explicit CProgramGenerator(uint64_t seed) : m_state(seed) {}

    // The whole script: top-level declarations, functions, main.
    std::string Script() {
        m_text.clear();
        const int globals = Below(4);
        for (int g = 0; g < globals; ++g) Declaration();
        if (OneIn(100)) m_text += "stray text without an equals sign";  // a declaration error
        m_functions = Below(4);
        for (int f = 0; f < m_functions; ++f) Function(f);
        if (m_functions > 0 && OneIn(4)) Function(Below(m_functions));  // defined twice
        m_text += "@main(arg n, arg m) {\n";
        Statements(1, 2 + Below(8), false);
        m_text += "}\n";
        if (OneIn(6)) Function(Below(4));  // after main: a late or a second definition
        return m_text;
    }

private:
    // splitmix64: small, fast and the same everywhere.
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
    bool OneIn(int n) { return Below(n) == 0; }
    template <size_t N>
    std::string_view Pick(const std::string_view (&items)[N]) { return items[Below(static_cast<int>(N))]; }

    // Names shared by globals, locals and parameters, so that scopes collide:
    // L, R and C are what plim writes, "elsewhere" holds the letters a
    // skipped branch stops at, the sys_ names are the turtle's.
    static constexpr std::string_view kNames[] = {"a", "b", "x", "y", "i", "j", "k", "n", "m", "L", "R",
                                                  "C", "g", "elsewhere", "retValue", "sys_angle", "count"};
    static constexpr std::string_view kOperators[] = {"+", "-", "*", "/", "<", ">", "<=", ">=", "==", "!", "|",
                                                      "&", "~", "+", "-", "*", "<", "==", "+", "-", "*", "<"};
    static constexpr std::string_view kNumbers[] = {"0", "1", "2", "3", "7", "10", "255", "2.5", "0.5",
                                                    "1.0", "1e2", "12abc", "007", "2147483647", "3"};

    std::string_view Name() { return Pick(kNames); }
    std::string FunctionName() { return m_functions > 0 && !OneIn(30) ? "f" + std::to_string(Below(m_functions)) : "nowhere"; }

    void Line(int indent) { m_text.append(static_cast<size_t>(indent) * 4, ' '); }
    void EndLine() {
        if (OneIn(12)) m_text += Below(2) ? " // note: (x = \"y\";" : "  // ; }";
        m_text += '\n';
    }

    // An infix expression; `depth` bounds its nesting.
    std::string Expression(int depth = 2) {
        const int shape = depth <= 0 ? Below(3) : Below(12);
        switch (shape) {
            case 0: return std::string(Pick(kNumbers));
            case 1:
            case 2: return std::string(Name());
            case 3: {  // a leading minus; two in a row are an error of their own, below
                const std::string operand = Expression(depth - 1);
                return operand[0] == '-' ? "-(" + operand + ")" : "-" + operand;
            }
            case 4: return "(" + Expression(depth - 1) + ")";
            case 5: return Expression(depth - 1) + " * -" + Expression(0);  // 2 * -3
            case 6:
                if (OneIn(6)) return "\"q;t\"";                            // quoted text reads as 0
                if (OneIn(12)) return Expression(depth - 1) + " != " + Expression(0);
                if (OneIn(12)) return "(" + Expression(depth - 1);        // unclosed
                [[fallthrough]];
            default: {
                const std::string_view spacing = OneIn(3) ? "" : " ";
                return Expression(depth - 1) + std::string(spacing) + std::string(Pick(kOperators)) +
                       std::string(spacing) + Expression(depth - 1);
            }
        }
    }
    // A condition that is often small and true for a while, so loops run.
    std::string Condition(std::string_view counter) {
        static constexpr std::string_view kTests[] = {" < ", " < ", " <= ", " > ", " >= ", " != ", " == "};
        if (OneIn(3)) return Expression(1);
        return std::string(counter) + std::string(Pick(kTests)) + (OneIn(4) ? Expression(0) : std::to_string(1 + Below(5)));
    }

    void Declaration() {
        m_text += Name();
        m_text += " = ";
        m_text += Expression(1);
        m_text += OneIn(30) ? "\n" : ";\n";
    }

    void Function(int index) {
        m_text += "@f" + std::to_string(index) + "(";
        const int params = Below(4);
        for (int p = 0; p < params; ++p) {
            if (p > 0) m_text += ", ";
            if (OneIn(150)) m_text += "int ";  // a bad parameter: reported before main runs
            else m_text += OneIn(4) ? "var " : "arg ";
            m_text += Name();
        }
        m_text += ") {\n";
        Statements(1, 1 + Below(5), false);
        m_text += "}\n";
    }

    void Block(int indent, bool inLoop) {
        m_text += " {\n";
        Statements(indent + 1, 1 + Below(3), inLoop);
        Line(indent);
        m_text += "}";
    }

    void Statements(int indent, int count, bool inLoop) {
        for (int s = 0; s < count; ++s) {
            Line(indent);
            Statement(indent, inLoop);
            EndLine();
        }
    }

    void Statement(int indent, bool inLoop) {
        const bool nest = indent < 3;
        switch (Below(nest ? 26 : 16)) {
            case 0:
            case 1:
            case 2: Assignment(); break;
            case 3: m_text += "print(" + Expression() + (OneIn(3) ? ", " + Expression(1) : "") + ");"; break;
            case 4: m_text += OneIn(2) ? "message(done, \"a,b\")" : "message(x = 1; \"//\")"; break;
            case 5: m_text += "wait(" + Expression(1) + ");"; break;
            case 6: m_text += OneIn(2) ? "penDown();" : "penUp(5)"; break;
            case 7: m_text += (OneIn(2) ? "setStepSize(" : "addAngle(") + Expression(1) + ");"; break;
            case 8: m_text += "plim();"; break;
            case 9:
                m_text += OneIn(2) ? "joyGetNumDevs(1);" : "joyGetKeyCode(" + std::string(OneIn(4) ? "-b" : Name()) + ", " + Expression(0) + ");";
                break;
            case 10:
            case 11: Call(); break;
            case 12:
                if (inLoop || OneIn(8)) m_text += "break();";
                else Assignment();
                break;
            case 13:
                if (OneIn(3)) Error();
                else Assignment();
                break;
            case 14: Quirk(); break;
            case 15: m_text += "retValue = " + Expression(1) + ";"; break;
            case 16:
            case 17:
            case 18: If(indent, inLoop); break;
            case 19:
            case 20:
            case 21: For(indent); break;
            case 22:
            case 23: While(indent); break;
            case 24:
                if (OneIn(2)) LaterPassError(indent);
                else For(indent);
                break;
            default: Block(indent, inLoop); break;  // a block no statement owns
        }
    }

    void Assignment() {
        m_text += Name();
        m_text += " = ";
        m_text += Expression();
        if (!OneIn(25)) m_text += ';';  // without it the expression runs on to the next ";"
    }

    // The arguments are evaluated in the callee's scope, so names in them
    // read the callee's parameters bound so far or the globals.
    void Call() {
        m_text += FunctionName() + "(";
        const int args = Below(4);
        for (int a = 0; a < args; ++a) {
            if (a > 0) m_text += ", ";
            m_text += Expression(1);
        }
        m_text += ");";
    }

    void If(int indent, bool inLoop) {
        m_text += "if(" + Expression(1) + ")";
        Block(indent, inLoop);
        const int elses = Below(3);
        for (int e = 0; e < elses; ++e) {
            m_text += OneIn(3) ? "\n" : " ";
            if (OneIn(3)) Line(indent);
            const bool last = e + 1 == elses;
            m_text += last && OneIn(2) ? "else()" : "else(" + Expression(1) + ")";
            Block(indent, inLoop);
        }
    }

    // Counting loops in every form the executor has a shortcut for (a
    // comparison of the counter, a step by a number), and in near misses.
    void For(int indent) {
        static constexpr std::string_view kSteps[] = {" + ", " + ", " - ", " * "};
        const std::string_view v = Pick({"i", "j", "k"});
        m_text += "for(" + std::string(v) + " = " + (OneIn(4) ? Expression(0) : OneIn(3) ? "5" : "0") + ", " +
                  Condition(v) + ", " + std::string(v) + " = " + std::string(v) + std::string(Pick(kSteps)) +
                  (OneIn(4) ? Expression(0) : "1") + ")";
        Block(indent, true);
    }

    void While(int indent) {
        if (OneIn(3)) {
            m_text += "while(" + Expression(1) + ")";  // may never end: the budget does
            Block(indent, true);
            return;
        }
        const std::string_view v = Pick({"count", "y", "j"});
        m_text += std::string(v) + " = 0; while(" + Condition(v) + ") {\n";
        Line(indent + 1);
        m_text += std::string(v) + " = " + std::string(v) + " + 1;\n";
        Statements(indent + 1, Below(3), true);
        Line(indent);
        m_text += "}";
    }

    // An error in a statement that the loop reaches only on its third pass.
    void LaterPassError(int indent) {
        m_text += "for(i = 0, i < 5, i = i + 1) {\n";
        Line(indent + 1);
        m_text += "if(i == 2) {\n";
        Line(indent + 2);
        Error();
        m_text += "\n";
        Line(indent + 1);
        m_text += "}\n";
        Line(indent);
        m_text += "}";
    }

    void Error() {
        static constexpr std::string_view kErrors[] = {
            "x = 1 / 0;",           "x = 5 / (i - i);",      "y = 1 != 2;",       "x = (1 + 2;",
            "z = 3 + *;",           "nofunc(1);",            "Print(1);",         "joyGetKeyCode(b)",
            "for(i, i < 3, i = i + 1) { }", "for(i = 0, i < 3) { }", "for(i = 0, i < 3, i + 1) { }",
            "while() { }",          "if() { }",              "break();",          "print(1;",
            "x = i / 0.5;",         "oops",                  "for(i = 0, 0, i = i + 1)", "while(0) x = 1;",
        };
        m_text += Pick(kErrors);
    }

    void Quirk() {
        static constexpr std::string_view kQuirks[] = {
            "if(0) x = 1;",
            "if(0) { x = 1; } elsewhere = 2;",
            "x = 1; x = x / 2.0; x = 2.5; print(x / 2);",
            "L = 10; plim(); print(L, R, C);",
            "x = f0(2);",
            "else { x = 3; }",
            "print(1) print(2)",
            "{ x = 4; }",
            "x = \"a;b\" + 1;",
            "x = 7 / 2; y = 7.0 / 2; print(x, y, -7 / 2, 2147483647 + 1, 5 ~ 3);",
            "print(1e5 + 1, 2d3, 0x1A, .5);",
            "if(1) { if(0) { x = 1; } } else() { x = 2; }",
        };
        m_text += Pick(kQuirks);
    }

    uint64_t m_state;
    std::string m_text;
    int m_functions = 0;
};

}  // namespace qptest
