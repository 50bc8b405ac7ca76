// CompiledExpression: the name table shared by texts, evaluation of whole programs, release of every node
// (also after a failed parse), and the GPU-program set-up's condition-mask protocol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/Expression/ExpressionConditionMask.h"
#include "Runtime/Shaders/Expression/ExpressionNodes.h"
#include "Runtime/Shaders/Expression/ExpressionTestSupport.h"

namespace
{
TEST(ExpressionNameTable, FindsFirstEqualNameAndAppendsOthers)
{
    ExpressionNameTable table;
    EXPECT_EQ(table.FindOrAddName(CoreString("a")), 0u);
    EXPECT_EQ(table.FindOrAddName(CoreString("")), 1u);
    EXPECT_EQ(table.FindOrAddName(CoreString("a_longer_name_than_fifteen")), 2u);
    EXPECT_EQ(table.FindOrAddName(CoreString("a")), 0u);
    EXPECT_EQ(table.FindOrAddName(CoreString("")), 1u);
    EXPECT_EQ(table.FindOrAddName(CoreString("A")), 3u) << "case-sensitive";
    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.FindName("absent"), ExpressionNameTable::kNotFound);
    EXPECT_EQ(table.FindName(CoreString("a_longer_name_than_fifteen")), 2u);
    EXPECT_EQ(table.Size(), 4u);
}

TEST(CompiledExpression, TwoTextsShareOneNameTable)
{
    ExpressionNameTable names;
    CompiledExpression first(CoreString("a + b"), kMemUtility);
    CompiledExpression second(CoreString("c = a; f(c)"), kMemUtility);
    ASSERT_TRUE(first.Parse(&names, nullptr));
    ASSERT_TRUE(second.Parse(&names, nullptr));
    EXPECT_EQ(names.FindName("a"), 0u);
    EXPECT_EQ(names.FindName("b"), 1u);
    EXPECT_EQ(names.FindName("c"), 2u);
    EXPECT_EQ(names.FindName("f"), 3u);
    EXPECT_EQ(names.Size(), 4u);
}

TEST(CompiledExpression, EvaluatesEveryStatementAndReturnsTheLast)
{
    ExpressionRun run;
    ASSERT_TRUE(run.Parse("x = 3; x + 1"));
    EXPECT_TRUE(run.expression->IsParsed());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({4})));
        EXPECT_TRUE(SameExpressionValue(run.Get("x"), MakeIntValue({3})));
    }
    // Nothing is cached: a changed context changes the result.
    ASSERT_TRUE(run.Parse("y + 1"));
    run.Set("y", MakeIntValue({10}));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({11})));
    run.Set("y", MakeIntValue({20}));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({21})));
}

TEST(CompiledExpression, TypeErrorsDoNotRejectTheText)
{
    ExpressionRun run;
    EXPECT_TRUE(run.Parse("1 && 2"));
    EXPECT_EQ(run.Errors(), "Bin op AND requires boolean inputs\n");
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeBoolValue({1})));
}

TEST(CompiledExpression, FailedParsesKeepTheirNodesUntilDestruction)
{
    // The sanitizer's leak check at exit proves every node, list entry and list head is freed, including the
    // statement list a failed parse leaves without a program.
    for (const char* text : {"a = 1; b + c;; d e", "f(1, 2 +", "x.y.z = 1", "1 2", "a; (float)v.x; a"})
    {
        ExpressionRun run;
        EXPECT_FALSE(run.Parse(text)) << text;
        EXPECT_FALSE(run.expression->IsParsed());
        EXPECT_GT(run.expression->GetParseContext()->m_Nodes.size(), 0u) << text;
        EXPECT_EQ(run.expression->GetParseContext()->m_Root, nullptr) << text;
    }
    // Never parsed: only the empty context and the text go.
    CompiledExpression unparsed(CoreString("a text longer than fifteen characters"), kMemUtility);
    EXPECT_EQ(unparsed.ResultBaseType(), kExpressionNone);
    ExpressionEvalContext context;
    EXPECT_TRUE(SameExpressionValue(unparsed.Evaluate(&context), ExpressionValue::None()));
}

TEST(CompiledExpression, BorrowedTextStaysBorrowed)
{
    static const char kText[] = "borrowed_variable_name + 1";
    CompiledExpression expression(CoreString::Borrow(kText, sizeof(kText) - 1), kMemUtility);
    EXPECT_TRUE(expression.GetText().is_borrowed());
    ExpressionNameTable names;
    EXPECT_TRUE(expression.Parse(&names, nullptr));
    EXPECT_EQ(names.Name(0).size(), 22u);
}

// A fake GPU program: its condition texts, its parameters' current values and the name table they share.
struct FakeProgram
{
    ExpressionNameTable names;
    std::vector<CompiledExpression*> conditions;
    struct Parameter
    {
        const char* name;
        ExpressionBaseType type;
        uint32_t count;
        std::vector<uint8_t> bytes;
    };
    std::vector<Parameter> parameters;

    ~FakeProgram()
    {
        for (CompiledExpression* c : conditions)
            DestroyConditionExpression(c);
    }
    void AddCondition(const std::string& text) { conditions.push_back(CreateConditionExpression(CoreString(text.c_str()), names)); }
    template <class T>
    void AddParameter(const char* name, ExpressionBaseType type, std::initializer_list<T> values)
    {
        Parameter p{name, type, static_cast<uint32_t>(values.size()), {}};
        for (T v : values)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&v);
            p.bytes.insert(p.bytes.end(), bytes, bytes + sizeof(T));
        }
        parameters.push_back(p);
    }
    uint64_t Apply() const
    {
        // Parameter names are resolved against the table once, as the set-up does.
        std::vector<ExpressionParameterValue> values;
        for (const Parameter& p : parameters)
            values.push_back({names.FindName(p.name), p.type, p.count, p.bytes.data()});
        return ComputeConditionMask(conditions.data(), static_cast<uint32_t>(conditions.size()), names, values.data(),
                                    static_cast<uint32_t>(values.size()));
    }
};

TEST(ExpressionConditionMask, SetsOneBitPerTrueCondition)
{
    FakeProgram program;
    program.AddParameter<float>("_Color", kExpressionFloat, {1.0f, 0.5f, 0.25f, 1.0f});
    program.AddParameter<int32_t>("_Mode", kExpressionInt, {3});
    for (int i = 0; i < 40; ++i)
    {
        if (i == 0)
            program.AddCondition("_Color.x == 1.0 && _Mode > 2");
        else if (i == 33)
            program.AddCondition("equals(_Mode, 3)");
        else
            program.AddCondition("_Color.y > " + std::to_string(i) + ".0");
    }
    EXPECT_EQ(program.Apply(), (uint64_t(1) << 0) | (uint64_t(1) << 33));
}

TEST(ExpressionConditionMask, BuiltinsAndParameters)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"equals(v, vec4(1.0, 2.0, 3.0, 4.0)).w", true},
        {"equals(v, vec4(1, 2, 3, 5)).w", false},
        {"equals(i.xy, ivec2(7, 8)).y", true},
        {"equals(b, bvec2(true, 0.0)).y", true},
        {"equals(vec3(1.5, 2, 3).z, 3)", true},
        {"ivec3(2.9, -2.9, true).y == -2", true},
        {"equals(unknownParameter, 1)", false},
        {"syntax error here", false},
        {"7", true},
    };
    FakeProgram program;
    program.AddParameter<float>("v", kExpressionFloat, {1, 2, 3, 4});
    program.AddParameter<int32_t>("i", kExpressionInt, {7, 8});
    program.AddParameter<uint8_t>("b", kExpressionBool, {1, 0});
    for (const Case& c : cases)
        program.AddCondition(c.text);
    const uint64_t mask = program.Apply();
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(((mask >> i) & 1) != 0, cases[i].expected) << cases[i].text;
    EXPECT_EQ(mask >> (sizeof(cases) / sizeof(cases[0])), 0u) << "only one bit per condition";
}

TEST(ExpressionConditionMask, NoParametersEvaluateNothing)
{
    FakeProgram program;
    program.AddCondition("true");
    program.AddCondition("x = 1; true");
    EXPECT_EQ(program.Apply(), 0u);
}

TEST(ExpressionConditionMask, HostileParametersStayBounded)
{
    FakeProgram program;
    program.AddCondition("p.w == 4");
    program.AddCondition("q == 0");
    // p claims nine components, q names no condition's variable, r is past the table.
    FakeProgram::Parameter wide{"p", kExpressionInt, 9, std::vector<uint8_t>(36, 0)};
    int32_t four = 4;
    std::memcpy(wide.bytes.data() + 12, &four, 4);
    program.parameters.push_back(wide);
    program.AddParameter<int32_t>("notInTheTable", kExpressionInt, {1});
    EXPECT_EQ(program.Apply(), 1u);

    // Conditions past the 64th have no bit.
    FakeProgram many;
    many.AddParameter<int32_t>("a", kExpressionInt, {1});
    for (int i = 0; i < 70; ++i)
        many.AddCondition("a == 1");
    EXPECT_EQ(many.Apply(), ~uint64_t(0));
}
} // namespace
