// Tests of the function table pass and its lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/functable.h"
#include "test_support.h"

namespace {

using Strings = std::vector<std::string>;
using Kinds = std::vector<int32_t>;

// One table is shared by all the cases of a test, so each Build starts from whatever the previous
// case left; the last test checks that a build replaces it.
class FunctionTable : public testing::Test {
protected:
    // The report of building the table from `text`, or "" when it succeeds.
    std::string Build(std::string_view text) {
        // Build's report is caught as text, so a failing case shows the message and line instead
        // of ending the test; success gives "".
        return qptest::FatalTextOf([&] { m_table.Build(CPreparedText(std::string(text))); });
    }

    // One field of every definition, in source order.
    template <typename F>
    auto Each(F field) const {
        // decltype does not evaluate the call on front(), so an empty table still gives an empty
        // vector; the element type is whatever the lambda returns, such as a string, an int32_t or
        // Strings.
        std::vector<decltype(field(m_table.Definitions().front()))> values;
        for (const CFunctionDefinition& d : m_table.Definitions()) values.push_back(field(d));
        return values;
    }

    CFunctionTable m_table;
};

// Offsets are byte positions in the text. bodyStart is the byte after the body's { and bodyEnd is
// its closing }. For "@f(arg a) junk {x}" the { is at 15, so the start is 16 and the } is at 17.
TEST_F(FunctionTable, RecordsNamesBodiesAndParameters) {
    const struct {
        const char* name;
        std::string_view text;
        Strings names;
        std::vector<int32_t> starts;
        std::vector<int32_t> ends;
        std::vector<Strings> paramNames;
        // Kinds are EParamKind cast to int32_t: arg gives 1 and var gives 2, as in "arg a , var b"
        // giving {1, 2}.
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
    // Every case rebuilds m_table, so the lists compared below hold only that case's definitions.
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.text), "") << c.name;
        EXPECT_EQ(Each([](const CFunctionDefinition& d) { return d.name; }), c.names) << c.name;
        EXPECT_EQ(Each([](const CFunctionDefinition& d) { return d.bodyStart; }), c.starts) << c.name;
        EXPECT_EQ(Each([](const CFunctionDefinition& d) { return d.bodyEnd; }), c.ends) << c.name;
        // Gathers each definition's parameter names as one list, so both the count and the order
        // per definition are checked.
        EXPECT_EQ(Each([](const CFunctionDefinition& d) {
                      Strings names;
                      for (const CParameter& p : d.params) names.push_back(p.name);
                      return names;
                  }),
                  c.paramNames)
            << c.name;
        // Parameter kinds are gathered the same way, in the same order as the names.
        EXPECT_EQ(Each([](const CFunctionDefinition& d) {
                      Kinds kinds;
                      for (const CParameter& p : d.params) kinds.push_back(static_cast<int32_t>(p.kind));
                      return kinds;
                  }),
                  c.paramKinds)
            << c.name;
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
    // The whole report text is compared, including the quoted fragment between 「 and 」 and the
    // line number.
    for (const auto& c : cases) EXPECT_EQ(Build(c.text), c.report) << c.text;
}

// When a name is defined more than once, Find gives the body of the last definition. It gives the
// first definition's parameters, cut to as many as the last definition has.
TEST_F(FunctionTable, CallsUseTheLastBodyAndTheFirstParameters) {
    ASSERT_EQ(Build("@f(arg a){A}\n@f(var b, arg c){BB}\n@g(){}\n"
                    "@h(arg x, var y, arg z){}\n@h(arg p){}\n@h(arg q, arg r){}"),
              "");
    const CCallTarget* f = m_table.Find("f");
    ASSERT_NE(f, nullptr);
    // The second f's { is at 29, so its body runs from 30 to the } at 32.
    EXPECT_EQ(f->bodyStart, 30);
    EXPECT_EQ(f->bodyEnd, 32);
    // The last definition has two parameters, the first only one to name.
    EXPECT_EQ(f->params, (std::vector<CParameter>{{"a", EParamKind::Arg}}));
    ASSERT_NE(m_table.Find("g"), nullptr);
    EXPECT_TRUE(m_table.Find("g")->params.empty());
    // The count comes from the last definition, not the shortest.
    ASSERT_NE(m_table.Find("h"), nullptr);
    // h is defined with three, one and then two parameters. The last definition names two, so the
    // first two of the first definition (x, y) are kept.
    EXPECT_EQ(m_table.Find("h")->params,
              (std::vector<CParameter>{{"x", EParamKind::Arg}, {"y", EParamKind::Var}}));

    // Lookups match the whole name exactly and by case: a different case, an empty name or a
    // trailing blank finds nothing.
    for (std::string_view absent : {"F", "i", "", "f "}) EXPECT_EQ(m_table.Find(absent), nullptr) << absent;
}

TEST_F(FunctionTable, ABuildReplacesThePreviousTable) {
    ASSERT_EQ(Build("@a(){}@b(){}"), "");
    ASSERT_EQ(Build("@c(){}"), "");
    EXPECT_EQ(Each([](const CFunctionDefinition& d) { return d.name; }), Strings{"c"});
    EXPECT_EQ(m_table.Find("a"), nullptr);
}

}  // namespace
