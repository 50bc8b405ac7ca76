// Operator kernels: every operator in every computation type, broadcasting of the shorter operand, the NaN
// and signed-zero rules, wrapping integer arithmetic and the guarded divisions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Shaders/Expression/ExpressionTestSupport.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const int32_t kIntMin = std::numeric_limits<int32_t>::min();
const int32_t kIntMax = std::numeric_limits<int32_t>::max();

struct BinaryCase
{
    const char* name;
    ExpressionOp op;
    ExpressionValue left;
    ExpressionValue right;
    ExpressionValue expected;
};

class ExpressionBinaryOps : public ::testing::TestWithParam<BinaryCase>
{
};

TEST_P(ExpressionBinaryOps, ComputeComponentWise)
{
    const BinaryCase& c = GetParam();
    const ExpressionValue result = EvaluateExpressionBinaryOp(c.op, c.left, c.right);
    EXPECT_TRUE(SameExpressionValue(result, c.expected))
        << c.name << ": " << DescribeExpressionValue(result) << ", expected " << DescribeExpressionValue(c.expected);
    // Kernel results have every data byte past the last component cleared.
    const bool passedThrough = SameExpressionValue(result, c.left);
    if (result.m_Count != 0 && IsExpressionValueType(result.m_BaseType) && !passedThrough)
    {
        const uint32_t used = result.ClampedCount() * ExpressionElementSize(result.m_BaseType);
        for (uint32_t i = used; i < ExpressionValue::kDataSize; ++i)
            EXPECT_EQ(result.m_Data[i], 0) << c.name << " byte " << i;
    }
}

std::string CaseName(const ::testing::TestParamInfo<BinaryCase>& info)
{
    return info.param.name;
}

ExpressionValue B(std::initializer_list<int> c) { return MakeBoolValue(c); }
ExpressionValue I(std::initializer_list<int32_t> c) { return MakeIntValue(c); }
ExpressionValue F(std::initializer_list<float> c) { return MakeFloatValue(c); }

// Every kernel once, in its own computation type (the larger operand type).
INSTANTIATE_TEST_SUITE_P(
    Kernels, ExpressionBinaryOps,
    ::testing::Values(
        BinaryCase{"AndBool", kExpressionOpAnd, B({1, 1, 0}), B({1, 0, 0}), B({1, 0, 0})},
        BinaryCase{"OrBool", kExpressionOpOr, B({1, 1, 0}), B({1, 0, 0}), B({1, 1, 0})},
        BinaryCase{"EqualsBool", kExpressionOpEquals, B({1, 0}), B({1, 1}), B({1, 0})},
        BinaryCase{"EqualsInt", kExpressionOpEquals, I({3, 4}), I({3, 5}), B({1, 0})},
        BinaryCase{"EqualsFloat", kExpressionOpEquals, F({0.5f, 1}), F({0.5f, 2}), B({1, 0})},
        BinaryCase{"NotEqualsBool", kExpressionOpNotEquals, B({1, 0}), B({1, 1}), B({0, 1})},
        BinaryCase{"NotEqualsInt", kExpressionOpNotEquals, I({3, 4}), I({3, 5}), B({0, 1})},
        BinaryCase{"NotEqualsFloat", kExpressionOpNotEquals, F({0.5f, 1}), F({0.5f, 2}), B({0, 1})},
        BinaryCase{"LessBool", kExpressionOpLess, B({0, 1, 0}), B({1, 0, 0}), B({1, 0, 0})},
        BinaryCase{"LessInt", kExpressionOpLess, I({-5, 5, 5}), I({4, 4, 5}), B({1, 0, 0})},
        BinaryCase{"LessFloat", kExpressionOpLess, F({-5, 5, 5}), F({4, 4, 5}), B({1, 0, 0})},
        BinaryCase{"LessEqualBool", kExpressionOpLessEqual, B({0, 1, 1}), B({1, 0, 1}), B({1, 0, 1})},
        BinaryCase{"LessEqualInt", kExpressionOpLessEqual, I({-5, 5, 5}), I({4, 4, 5}), B({1, 0, 1})},
        BinaryCase{"LessEqualFloat", kExpressionOpLessEqual, F({-5, 5, 5}), F({4, 4, 5}), B({1, 0, 1})},
        BinaryCase{"GreaterBool", kExpressionOpGreater, B({0, 1, 1}), B({1, 0, 1}), B({0, 1, 0})},
        BinaryCase{"GreaterInt", kExpressionOpGreater, I({-5, 5, 5}), I({4, 4, 5}), B({0, 1, 0})},
        BinaryCase{"GreaterFloat", kExpressionOpGreater, F({-5, 5, 5}), F({4, 4, 5}), B({0, 1, 0})},
        BinaryCase{"GreaterEqualBool", kExpressionOpGreaterEqual, B({0, 1, 1}), B({1, 0, 1}), B({0, 1, 1})},
        BinaryCase{"GreaterEqualInt", kExpressionOpGreaterEqual, I({-5, 5, 5}), I({4, 4, 5}), B({0, 1, 1})},
        BinaryCase{"GreaterEqualFloat", kExpressionOpGreaterEqual, F({-5, 5, 5}), F({4, 4, 5}), B({0, 1, 1})},
        BinaryCase{"PlusInt", kExpressionOpPlus, I({1, -2}), I({10, 20}), I({11, 18})},
        BinaryCase{"PlusFloat", kExpressionOpPlus, F({1.5f, -2}), F({10, 0.25f}), F({11.5f, -1.75f})},
        BinaryCase{"MinusInt", kExpressionOpMinus, I({1, -2}), I({10, 20}), I({-9, -22})},
        BinaryCase{"MinusFloat", kExpressionOpMinus, F({1.5f, -2}), F({10, 0.25f}), F({-8.5f, -2.25f})},
        BinaryCase{"MultiplyInt", kExpressionOpMultiply, I({3, -2}), I({10, 20}), I({30, -40})},
        BinaryCase{"MultiplyFloat", kExpressionOpMultiply, F({1.5f, -2}), F({10, 0.25f}), F({15, -0.5f})},
        BinaryCase{"DivideInt", kExpressionOpDivide, I({-7, 7}), I({2, 2}), I({-3, 3})},
        BinaryCase{"DivideFloat", kExpressionOpDivide, F({1, -3}), F({4, 2}), F({0.25f, -1.5f})}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Broadcasting, ExpressionBinaryOps,
    ::testing::Values(
        BinaryCase{"ScalarLessVector", kExpressionOpLess, F({1}), F({0, 1, 2}), B({0, 0, 1})},
        BinaryCase{"TwoAgainstFourRepeatsSecond", kExpressionOpPlus, I({1, 2}), I({10, 20, 30, 40}),
                   I({11, 22, 32, 42})},
        BinaryCase{"VectorTimesScalar", kExpressionOpMultiply, F({1, 2, 3, 4}), F({2}), F({2, 4, 6, 8})},
        BinaryCase{"IntPlusFloatWorksInFloat", kExpressionOpPlus, I({1}), F({2.5f}), F({3.5f})},
        BinaryCase{"BoolEqualsIntWorksInInt", kExpressionOpEquals, B({1, 0}), I({1, 2}), B({1, 0})},
        BinaryCase{"IntAndIntWorksInBool", kExpressionOpAnd, I({2}), I({0}), B({0})},
        BinaryCase{"FloatOrWorksInBool", kExpressionOpOr, F({0.0f, -0.0f, 0.5f}), F({0}), B({0, 0, 1})},
        BinaryCase{"TruePlusTrueIsLeft", kExpressionOpPlus, B({1}), B({1}), B({1})},
        BinaryCase{"IntAgainstUnsetIsLeft", kExpressionOpLess, I({4, 5}), ExpressionValue::None(), I({4, 5})},
        BinaryCase{"UnsetAgainstIntIsLeft", kExpressionOpPlus, ExpressionValue::None(), I({4}),
                   ExpressionValue::None()},
        BinaryCase{"AndWithUnsetIsLeft", kExpressionOpAnd, B({1}), ExpressionValue::None(), B({1})},
        BinaryCase{"NotIsNoBinaryOperator", kExpressionOpNot, I({1}), I({1}), ExpressionValue::None()},
        BinaryCase{"NegIsNoBinaryOperator", kExpressionOpNegate, I({1}), I({1}), ExpressionValue::None()},
        BinaryCase{"CodeAbove13", static_cast<ExpressionOp>(14), I({1}), I({1}), ExpressionValue::None()},
        // A left operand without components yields n cleared components; a right one takes part with its
        // first slot.
        BinaryCase{"EmptyLeft", kExpressionOpEquals, ExpressionValue::Cleared(kExpressionInt, 0), I({0, 0}),
                   B({0, 0})},
        BinaryCase{"EmptyRightReadsFirstSlot", kExpressionOpEquals, I({7, 8}),
                   [] {
                       ExpressionValue v = I({7});
                       v.m_Count = 0;
                       return v;
                   }(),
                   B({1, 0})}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    FloatRules, ExpressionBinaryOps,
    ::testing::Values(
        BinaryCase{"NaNEqualsNaN", kExpressionOpEquals, F({kNaN}), F({kNaN}), B({0})},
        BinaryCase{"NaNNotEqualsNaN", kExpressionOpNotEquals, F({kNaN}), F({kNaN}), B({1})},
        BinaryCase{"NaNLess", kExpressionOpLess, F({kNaN}), F({1}), B({0})},
        BinaryCase{"NaNLessEqual", kExpressionOpLessEqual, F({kNaN}), F({1}), B({0})},
        BinaryCase{"NaNGreater", kExpressionOpGreater, F({kNaN}), F({1}), B({0})},
        BinaryCase{"NaNGreaterEqual", kExpressionOpGreaterEqual, F({kNaN}), F({1}), B({0})},
        BinaryCase{"NaNAndTrue", kExpressionOpAnd, F({kNaN}), B({1}), B({1})},
        BinaryCase{"NegativeZeroEqualsZero", kExpressionOpEquals, F({-0.0f}), F({0.0f}), B({1})},
        BinaryCase{"NegativeZeroIsFalse", kExpressionOpOr, F({-0.0f}), B({0}), B({0})},
        BinaryCase{"OneOverZero", kExpressionOpDivide, F({1}), F({0}), F({kInf})},
        BinaryCase{"OneOverNegativeZero", kExpressionOpDivide, F({1}), F({-0.0f}), F({-kInf})},
        BinaryCase{"ZeroTimesMinusOne", kExpressionOpMultiply, F({0}), F({-1}), F({-0.0f})}),
    CaseName);

// Integer arithmetic wraps; x / 0 is 0 and INT_MIN / -1 is INT_MIN instead of a processor trap.
INSTANTIATE_TEST_SUITE_P(
    IntegerFaults, ExpressionBinaryOps,
    ::testing::Values(
        BinaryCase{"PlusWraps", kExpressionOpPlus, I({kIntMax}), I({1}), I({kIntMin})},
        BinaryCase{"MinusWraps", kExpressionOpMinus, I({kIntMin}), I({1}), I({kIntMax})},
        BinaryCase{"MultiplyWraps", kExpressionOpMultiply, I({kIntMin, 65536}), I({-1, 65536}), I({kIntMin, 0})},
        BinaryCase{"DivideByZeroIsZero", kExpressionOpDivide, I({7, -7, 0}), I({0}), I({0, 0, 0})},
        BinaryCase{"MinDividedByMinusOne", kExpressionOpDivide, I({kIntMin}), I({-1}), I({kIntMin})}),
    CaseName);

TEST(ExpressionKernels, ExistOnlyForTheirComputationTypes)
{
    EXPECT_EQ(GetExpressionKernel(kExpressionOpAnd, kExpressionInt), nullptr);
    EXPECT_EQ(GetExpressionKernel(kExpressionOpOr, kExpressionFloat), nullptr);
    EXPECT_EQ(GetExpressionKernel(kExpressionOpPlus, kExpressionBool), nullptr);
    EXPECT_EQ(GetExpressionKernel(kExpressionOpNot, kExpressionBool), nullptr);
    EXPECT_EQ(GetExpressionKernel(kExpressionOpEquals, kExpressionNone), nullptr);
    int kernels = 0;
    for (uint32_t op = 0; op <= 15; ++op)
        for (int type = 0; type <= 4; ++type)
            kernels += GetExpressionKernel(static_cast<ExpressionOp>(op), static_cast<ExpressionBaseType>(type)) != nullptr;
    EXPECT_EQ(kernels, 28);
}

TEST(ExpressionKernels, CallerCountsBeyondFourStayInsideTheValue)
{
    // A caller's value may claim nine components; only four are read or written.
    ExpressionValue wide = MakeIntValue({1, 2, 3, 4});
    wide.m_Count = 9;
    const ExpressionValue sum = EvaluateExpressionBinaryOp(kExpressionOpPlus, wide, MakeIntValue({1}));
    EXPECT_TRUE(SameExpressionValue(sum, MakeIntValue({2, 3, 4, 5})));
    const ExpressionKernel equals = GetExpressionKernel(kExpressionOpEquals, kExpressionInt);
    const ExpressionValue same = equals(wide, wide, 1000);
    EXPECT_TRUE(SameExpressionValue(same, MakeBoolValue({1, 1, 1, 1})));
}

TEST(ExpressionKernels, FloatToIntSaturates)
{
    struct Case
    {
        float value;
        int32_t expected;
    };
    const Case cases[] = {{2.7f, 2},        {-2.7f, -2},         {kNaN, 0},         {3e9f, kIntMax},
                          {-3e9f, kIntMin}, {kInf, kIntMax},     {-kInf, kIntMin}, {-2147483648.0f, kIntMin},
                          {2147483520.0f, 2147483520}};
    for (const Case& c : cases)
        EXPECT_EQ(ExpressionFloatToInt(c.value), c.expected) << c.value;
}
} // namespace
