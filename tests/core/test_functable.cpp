// Tests of the function table pass and its lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/functable.h"
#include "test_support.h"

namespace {

using Strings = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

class FunctionTable : public testing::Test {
protected:
    void TearDown() override { ClearFunctionTable(); }

    // The report of building the table from `text`, or "" when it succeeds.
    static std::string Build(std::string_view text) {
        return qptest::FatalTextOf([&] { BuildFunctionTable(CPreparedText(std::string(text))); });
    }
};

TEST_F(FunctionTable, RecordsNamesBodiesAndParameters) {
    const struct {
        const char* name;
        std::string_view text;
        Strings names;
        std::vector<int32_t> starts;
        std::vector<int32_t> ends;
        std::vector<Strings> paramNames;
        std::vector<Kinds> paramKinds;
    } cases[] = {
        {"empty main", "@main(){}", {"main"}, {8}, {8}, {{}}, {{}}},
        {"blanks and line breaks are trimmed", "@ \n main \n ( arg a , var  b ) {x}", {"main"}, {31}, {32},
         {{"a", "b"}}, {{1, 2}}},
        {"four arg parameters", "@f(arg a, arg b, arg c, arg d){}", {"f"}, {31}, {31},
         {{"a", "b", "c", "d"}}, {{1, 1, 1, 1}}},
        {"only the first blank separates type and name", "@f(arg x  y){}", {"f"}, {13}, {13}, {{"x  y"}}, {{1}}},
        {"a trailing comma adds nothing", "@f(var a,){}", {"f"}, {11}, {11}, {{"a"}}, {{2}}},
        {"text between ) and { is ignored", "@f(arg a) junk {x}", {"f"}, {16}, {17}, {{"a"}}, {{1}}},
        {"no header at all", "x = 1; y = (2);", {}, {}, {}, {}, {}},
        {"@ without a later ( records nothing", "@f(){}\nx = 1; @oops", {"f"}, {5}, {5}, {{}}, {{}}},
        {"@ inside a block up to its first } is skipped", "@f(){ @h(); }", {"f"}, {5}, {12}, {{}}, {{}}},
        {"@ after a nested block's } starts a header", "@f(){ {} @g(){} }", {"f", "g"}, {5, 14}, {16, 14},
         {{}, {}}, {{}, {}}},
        {"a missing ) takes the text up to the next )", "@f(arg a {x}\n@g(){}", {"f", "g"}, {10, 18},
         {11, 18}, {{"a {x}\n@g("}, {}}, {{1}, {}}},
        {"same name twice", "@f(arg a){A}\n@f(arg b, arg c){BB}", {"f", "f"}, {10, 30}, {11, 32},
         {{"a"}, {"b", "c"}}, {{1}, {1, 1}}},
        {"nested braces and quotes in the body", "@f(){ a = \"}\"; { } }", {"f"}, {5}, {19}, {{}}, {{}}},
        {"headers without a body share the next one", "@a()\n@b()\n{x}\n@c(){y}", {"a", "b", "c"},
         {11, 11, 19}, {12, 12, 20}, {{}, {}, {}}, {{}, {}, {}}},
        {"a quoted { is not the body", "@f() \"{\" {x}", {"f"}, {10}, {11}, {{}}, {{}}},
        {"a { carried along by the byte before it is not the body", "@f() \x82{ {x}", {"f"}, {9}, {10}, {{}},
         {{}}},
        // g and h stand inside what a scan from the start of the text takes
        // for a string literal; their bodies are looked for from their own
        // headers.
        {"headers between two quotes", "@f(){ m = \"a; }\n@g() { x }\n@h(){ y }\nz = \"; }", {"f", "g", "h"},
         {5, 22, 32}, {44, 25, 35}, {{}, {}, {}}, {{}, {}, {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.text), "") << c.name;
        EXPECT_EQ(g_funcNames, c.names) << c.name;
        EXPECT_EQ(g_funcBodyStart, c.starts) << c.name;
        EXPECT_EQ(g_funcBodyEnd, c.ends) << c.name;
        EXPECT_EQ(g_funcParamNames, c.paramNames) << c.name;
        EXPECT_EQ(g_funcParamKinds, c.paramKinds) << c.name;
    }
}

TEST_F(FunctionTable, ReportsHeaderAndParameterErrors) {
    const struct {
        std::string_view text;
        std::string report;
    } cases[] = {
        {"\n\n@f(arg a {}", qptest::Report(") が見つかりません", 3)},
        {"@f() x = 1;", qptest::Report("関数の { } の数が間違っています", 1)},
        {"@f()\n{ {x }", qptest::Report("関数の { } の数が間違っています", 1)},
        {"@f() } {x}", qptest::Report("関数の { } の数が間違っています", 1)},
        {"\n@f(int x){}", qptest::Report("引数の型が間違っています「int」", 2)},
        {"@f(a){}", qptest::Report("引数の型が間違っています「a」", 1)},
        {"@f( arg a, b ){}", qptest::Report("引数の型が間違っています「arg a, b」", 1)},
        {"@f(, arg a){}", qptest::Report("引数の型が間違っています「, arg a」", 1)},
        {"@f(Arg a){}", qptest::Report("引数の型が間違っています「Arg」", 1)},
        {"@f(arg\ta){}", qptest::Report("引数の型が間違っています「arg\ta」", 1)},
        // Every header error comes before any parameter error.
        {"@f(int x){}\n@g(", qptest::Report(") が見つかりません", 2)},
        // A parameter error is reported on the line of its own header's "(".
        {"@f(\nint x){}\n\n@g(){}", qptest::Report("引数の型が間違っています「int」", 1)},
        {"@f(){}\n\n@g(\n\nint x){}", qptest::Report("引数の型が間違っています「int」", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(Build(c.text), c.report) << c.text;
}

TEST_F(FunctionTable, LookupsUseTheLastOrTheFirstDefinition) {
    ASSERT_EQ(Build("@f(arg a){A}\n@f(var b, arg c){BB}\n@g(){}"), "");
    EXPECT_EQ(FuncBodyStart("f"), 30);
    EXPECT_EQ(FuncBodyEnd("f"), 32);
    EXPECT_EQ(FuncParamCount("f"), 2);
    EXPECT_EQ(FuncParamName("f", 0), "a");
    EXPECT_EQ(FuncParamKind("f", 0), 1);
    EXPECT_EQ(FuncParamName("f", 1), "");  // the first definition has one parameter
    EXPECT_EQ(FuncParamKind("f", 1), -1);
    EXPECT_EQ(FuncParamName("f", -1), "");
    EXPECT_EQ(FuncParamKind("f", -1), -1);
    EXPECT_EQ(FuncParamCount("g"), 0);

    for (std::string_view absent : {"F", "h", "", "f "}) {
        EXPECT_EQ(FuncBodyStart(absent), -1) << absent;
        EXPECT_EQ(FuncBodyEnd(absent), -1) << absent;
        EXPECT_EQ(FuncParamCount(absent), -1) << absent;
        EXPECT_EQ(FuncParamName(absent, 0), "") << absent;
        EXPECT_EQ(FuncParamKind(absent, 0), -1) << absent;
    }
}

TEST_F(FunctionTable, ABuildReplacesThePreviousTable) {
    ASSERT_EQ(Build("@a(){}@b(){}"), "");
    ASSERT_EQ(Build("@c(){}"), "");
    EXPECT_EQ(g_funcNames, Strings{"c"});
    EXPECT_EQ(FuncBodyStart("a"), -1);
}

}  // namespace
