// Parse-tree nodes: casts, unary operators, swizzles, masked assignment, calls of caller functions, the static
// type messages and what the caller's values may not do (indices past the array, counts past four).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Shaders/Expression/ExpressionNodes.h"
#include "Runtime/Shaders/Expression/ExpressionTestSupport.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

typedef ExpressionTextCase NodeCase;

// Variables: fv = float (2.7, -1), iv = int (0, 3), bt = bool true, nan = float NaN, x = float (1, 2, 3, 4).
class ExpressionNodeTexts : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(ExpressionNodeTexts, Evaluate)
{
    const NodeCase& c = GetParam();
    ExpressionRun run;
    run.Set("fv", MakeFloatValue({2.7f, -1.0f}));
    run.Set("iv", MakeIntValue({0, 3}));
    run.Set("bt", MakeBoolValue({1}));
    run.Set("nan", MakeFloatValue({kNaN}));
    run.Set("big", MakeFloatValue({3e9f}));
    run.Set("x", MakeFloatValue({1, 2, 3, 4}));
    ExpectTextEvaluatesTo(run, c);
}

INSTANTIATE_TEST_SUITE_P(
    Casts, ExpressionNodeTexts,
    ::testing::Values(NodeCase{"(int)fv", MakeIntValue({2})}, NodeCase{"(float)true", MakeFloatValue({1})},
                      NodeCase{"(bool)0.0", MakeBoolValue({0})}, NodeCase{"(bool)nan", MakeBoolValue({1})},
                      NodeCase{"(bool)(0.0 - 0.0)", MakeBoolValue({0})}, NodeCase{"(float)iv", MakeFloatValue({0})},
                      NodeCase{"(int)true", MakeIntValue({1})}, NodeCase{"(bool)iv", MakeBoolValue({0})},
                      NodeCase{"(int)nan", MakeIntValue({0})}, NodeCase{"(int)big", MakeIntValue({2147483647})},
                      NodeCase{"(int)-big", MakeIntValue({-2147483647 - 1})},
                      NodeCase{"(float)unset", MakeFloatValue({0})}, NodeCase{"(bool)bt", MakeBoolValue({1})}));

INSTANTIATE_TEST_SUITE_P(
    Unary, ExpressionNodeTexts,
    ::testing::Values(NodeCase{"!iv", MakeBoolValue({1, 0})}, NodeCase{"!bt", MakeBoolValue({0})},
                      NodeCase{"!nan", MakeBoolValue({0})}, NodeCase{"!(0.0 * -1.0)", MakeBoolValue({1})},
                      NodeCase{"-bt", MakeBoolValue({1})}, NodeCase{"-fv", MakeFloatValue({-2.7f, 1.0f})},
                      NodeCase{"-0.0", MakeFloatValue({-0.0f})}, NodeCase{"-(0 - 2147483647 - 1)",
                                                                          MakeIntValue({-2147483647 - 1})},
                      NodeCase{"!unset", ExpressionValue::None()}, NodeCase{"-unset", ExpressionValue::None()}));

INSTANTIATE_TEST_SUITE_P(
    Swizzles, ExpressionNodeTexts,
    ::testing::Values(NodeCase{"x.wzyx", MakeFloatValue({4, 3, 2, 1})}, NodeCase{"x.yy", MakeFloatValue({2, 2})},
                      NodeCase{"5.0.xx", MakeFloatValue({5, 5})}, NodeCase{"5.w", MakeIntValue({0})},
                      NodeCase{"bt.xx", MakeBoolValue({1, 1})}, NodeCase{"fv.y.x", MakeFloatValue({-1})},
                      // Unset operand: the result keeps base type none with the mask's count.
                      NodeCase{"unset.xyz", ExpressionValue::None(3)}));

INSTANTIATE_TEST_SUITE_P(
    Assignments, ExpressionNodeTexts,
    ::testing::Values(NodeCase{"u.w = 2", MakeIntValue({0, 0, 0, 2})},
                      NodeCase{"u.w = 2; u.y = 5", MakeIntValue({0, 5, 0, 2})},
                      NodeCase{"x.y = 7.0", MakeFloatValue({1, 7, 3, 4})}, NodeCase{"x = 1", MakeIntValue({1})},
                      NodeCase{"x.wx = fv; x", MakeFloatValue({-1, 2, 3, 2.7f})},
                      // No conversion: the bytes of the assigned value are copied.
                      NodeCase{"x.x = 1073741824; x", MakeFloatValue({2, 2, 3, 4})},
                      NodeCase{"u.xy = iv; u = u.yx", MakeIntValue({3, 0})}));

TEST(ExpressionNodes, StaticTypesAndTheirMessagesInOrder)
{
    struct Case
    {
        const char* text;
        ExpressionBaseType resultType;
        const char* errors;
    };
    const Case cases[] = {
        {"1 + 2.5", kExpressionInt, "Mismatching base types for binary op\n"},
        {"1 && 2", kExpressionBool, "Bin op AND requires boolean inputs\n"},
        {"1.0 || true", kExpressionBool, "Mismatching base types for binary op\nBin op AND requires boolean inputs\n"},
        {"1 && 2.0", kExpressionBool, "Mismatching base types for binary op\nBin op AND requires boolean inputs\n"},
        {"a && 2", kExpressionBool, "Bin op AND requires boolean inputs\n"},
        {"a + b", kExpressionNone, ""},
        {"1 < 2.0", kExpressionBool, "Mismatching base types for binary op\n"},
        {"!3", kExpressionBool, ""},
        {"-2.0", kExpressionFloat, ""},
        {"(bool)3", kExpressionBool, ""},
        {"v.xy = 1.0", kExpressionFloat, ""},
        {"f(1)", kExpressionNone, ""},
        {"1; true", kExpressionBool, ""},
    };
    for (const Case& c : cases)
    {
        ExpressionRun run;
        ASSERT_TRUE(run.Parse(c.text)) << c.text;
        EXPECT_EQ(run.expression->ResultBaseType(), c.resultType) << c.text;
        EXPECT_EQ(run.Errors(), c.errors) << c.text;
        EXPECT_EQ(run.expression->HasTypeError(), c.errors[0] != '\0') << c.text;
    }
    // Without an error text the flag is still set.
    ExpressionNameTable names;
    CompiledExpression quiet(CoreString("1 && 2"), kMemUtility);
    EXPECT_TRUE(quiet.Parse(&names, nullptr));
    EXPECT_TRUE(quiet.HasTypeError());
}

TEST(ExpressionNodes, MismatchDoesNotChangeTheRunTimeComputation)
{
    ExpressionRun run;
    ASSERT_TRUE(run.Parse("1 + 2.5"));
    EXPECT_EQ(run.expression->ResultBaseType(), kExpressionInt);
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeFloatValue({3.5f})));
}

TEST(ExpressionNodes, SwizzleOfUnknownTypeRecordsItAtFirstEvaluation)
{
    ExpressionRun run;
    ASSERT_TRUE(run.Parse("v.xy"));
    EXPECT_EQ(run.expression->ResultBaseType(), kExpressionNone);
    run.Set("v", MakeIntValue({1, 2, 3}));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({1, 2})));
    EXPECT_EQ(run.expression->ResultBaseType(), kExpressionInt);
}

// Records what it was called with and answers the sum of its int arguments' first components.
class RecordingFunction : public ExpressionFunction
{
public:
    ExpressionValue Invoke(const ExpressionValue* arguments) override
    {
        calls.emplace_back(arguments, arguments + 4);
        int32_t sum = 0;
        for (int i = 0; i < 4; ++i)
            if (arguments[i].m_BaseType == kExpressionInt)
                sum += arguments[i].GetInt(0);
        return MakeIntValue({sum});
    }
    std::vector<std::vector<ExpressionValue>> calls;
};

TEST(ExpressionNodes, CallsPassFourArgumentsAndSkipNonFunctions)
{
    RecordingFunction f;
    ExpressionRun run;
    run.SetFunction("f", &f);
    run.Set("a", MakeIntValue({5}));
    ASSERT_TRUE(run.Parse("f(a)"));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({5})));
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_TRUE(SameExpressionValue(f.calls[0][0], MakeIntValue({5})));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(SameExpressionValue(f.calls[0][i], ExpressionValue::None(1))) << i;

    ASSERT_TRUE(run.Parse("f(1, 2, 3, f(4))"));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), MakeIntValue({10})));

    // A name that is not a function yields none with one component and evaluates no argument.
    ASSERT_TRUE(run.Parse("g(y = 3); y"));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), ExpressionValue::None()));
    ASSERT_TRUE(run.Parse("g(y = 3)"));
    EXPECT_TRUE(SameExpressionValue(run.Evaluate(), ExpressionValue::None(1)));
}

// A function answering a value that claims nine components.
class WideFunction : public ExpressionFunction
{
public:
    ExpressionValue Invoke(const ExpressionValue*) override
    {
        ExpressionValue v = MakeIntValue({1, 2, 3, 4});
        v.m_Count = 9;
        return v;
    }
};

TEST(ExpressionNodes, CallerValuesCannotReachPastTheirStorage)
{
    // Counts beyond four are clamped where caller values enter: variables and function results.
    WideFunction wide;
    ExpressionRun run;
    run.SetFunction("w", &wide);
    ExpressionValue nine = MakeIntValue({1, 2, 3, 4});
    nine.m_Count = 9;
    run.Set("n", nine);
    for (const char* text : {"n", "-n", "!n", "n + 1", "w(1)", "-w(1)", "u.w = n; u"})
    {
        ASSERT_TRUE(run.Parse(text)) << text;
        const ExpressionValue value = run.Evaluate();
        EXPECT_EQ(value.m_Count, 4u) << text;
    }

    // Names indexed past a too-short context read as unset and store nothing.
    ExpressionNameTable names;
    CompiledExpression expression(CoreString("a = 1; b.x = 2; c + f(d)"), kMemUtility);
    ASSERT_TRUE(expression.Parse(&names, nullptr));
    ExpressionEvalContext empty;
    EXPECT_TRUE(SameExpressionValue(expression.Evaluate(&empty), ExpressionValue::None()));
    EXPECT_EQ(empty.m_Values.size(), 0u);
}
} // namespace
