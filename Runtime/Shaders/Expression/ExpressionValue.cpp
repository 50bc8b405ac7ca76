// Operator kernels of the expression language. Each kernel is instantiated for every pair of operand base
// types, so the per-component loop holds no type test.
#include "Runtime/Shaders/Expression/ExpressionValue.h"

#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <type_traits>

ExpressionValue ExpressionValue::None(uint32_t count)
{
    ExpressionValue v;
    std::memset(v.m_Data, 0, kDataSize);
    v.SetTypeAndCount(kExpressionNone, count);
    return v;
}

ExpressionValue ExpressionValue::Cleared(ExpressionBaseType type, uint32_t count)
{
    ExpressionValue v;
    std::memset(v.m_Data, 0, kDataSize);
    v.SetTypeAndCount(type, count < kMaxComponents ? count : kMaxComponents);
    return v;
}

ExpressionValue ExpressionValue::Bool(bool value)
{
    ExpressionValue v = Cleared(kExpressionBool, 1);
    v.SetBool(0, value);
    return v;
}

ExpressionValue ExpressionValue::Int(int32_t value)
{
    ExpressionValue v = Cleared(kExpressionInt, 1);
    v.SetInt(0, value);
    return v;
}

ExpressionValue ExpressionValue::Float(float value)
{
    ExpressionValue v = Cleared(kExpressionFloat, 1);
    v.SetFloat(0, value);
    return v;
}

int32_t ExpressionFloatToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t ExpressionWrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t ExpressionWrappingSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t ExpressionWrappingMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t ExpressionWrappingDiv(int32_t a, int32_t b)
{
    // The hardware divide traps on both of these.
    if (b == 0)
        return 0;
    if (b == -1)
        return ExpressionWrappingNegate(a);
    return a / b;
}

int32_t ExpressionWrappingNegate(int32_t a)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

namespace
{
// Reads one component of base type From and converts it into the computation type T.
template <ExpressionBaseType From, class T>
inline T ReadAs(const ExpressionValue& v, uint32_t index)
{
    if constexpr (From == kExpressionBool)
    {
        const bool b = v.m_Data[index] != 0;
        if constexpr (std::is_same_v<T, bool>)
            return b;
        else
            return static_cast<T>(b ? 1 : 0);
    }
    else if constexpr (From == kExpressionInt)
    {
        const int32_t i = v.GetInt(index);
        if constexpr (std::is_same_v<T, bool>)
            return i != 0;
        else
            return static_cast<T>(i);
    }
    else
    {
        const float f = v.GetFloat(index);
        if constexpr (std::is_same_v<T, bool>)
            return f != 0.0f; // NaN is true, both zeros false
        else if constexpr (std::is_same_v<T, int32_t>)
            return ExpressionFloatToInt(f);
        else
            return f;
    }
}

template <ExpressionOp Op, class T>
struct Apply;
#define EXPRESSION_COMPARISON(op, expr)                           \
    template <class T>                                            \
    struct Apply<op, T>                                           \
    {                                                             \
        typedef bool Result;                                      \
        static bool Do(T a, T b) { return expr; }                 \
    };
EXPRESSION_COMPARISON(kExpressionOpAnd, a && b)
EXPRESSION_COMPARISON(kExpressionOpOr, a || b)
EXPRESSION_COMPARISON(kExpressionOpEquals, a == b)
EXPRESSION_COMPARISON(kExpressionOpNotEquals, a != b)
EXPRESSION_COMPARISON(kExpressionOpLess, a < b)
EXPRESSION_COMPARISON(kExpressionOpLessEqual, a <= b)
EXPRESSION_COMPARISON(kExpressionOpGreater, a > b)
EXPRESSION_COMPARISON(kExpressionOpGreaterEqual, a >= b)
#undef EXPRESSION_COMPARISON

#define EXPRESSION_ARITHMETIC(op, intFunction, floatExpr)                                \
    template <class T>                                                                   \
    struct Apply<op, T>                                                                  \
    {                                                                                    \
        typedef T Result;                                                                \
        static T Do(T a, T b)                                                            \
        {                                                                                \
            if constexpr (std::is_same_v<T, int32_t>)                                    \
                return intFunction(a, b);                                                \
            else                                                                         \
                return floatExpr;                                                        \
        }                                                                                \
    };
EXPRESSION_ARITHMETIC(kExpressionOpPlus, ExpressionWrappingAdd, a + b)
EXPRESSION_ARITHMETIC(kExpressionOpMinus, ExpressionWrappingSub, a - b)
EXPRESSION_ARITHMETIC(kExpressionOpMultiply, ExpressionWrappingMul, a * b)
EXPRESSION_ARITHMETIC(kExpressionOpDivide, ExpressionWrappingDiv, a / b)
#undef EXPRESSION_ARITHMETIC

template <class T>
constexpr ExpressionBaseType BaseTypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return kExpressionBool;
    else if constexpr (std::is_same_v<T, int32_t>)
        return kExpressionInt;
    else
        return kExpressionFloat;
}

// Every lane is computed (reads are clamped to each operand's last component, so they stay inside the data)
// and lanes from n on are cleared. The lanes stay in registers and reach the value with one 16-byte store:
// a value written component by component and then copied whole would stall on store forwarding at every node.
template <ExpressionOp Op, class T, ExpressionBaseType LeftType, ExpressionBaseType RightType>
void Combine(const ExpressionValue& left, const ExpressionValue& right, uint32_t n, ExpressionValue& out)
{
    typedef typename Apply<Op, T>::Result Result;
    // A right operand without components takes part with its first slot.
    const uint32_t leftLast = left.ClampedCount() - 1;
    const uint32_t rightCount = right.ClampedCount();
    const uint32_t rightLast = rightCount == 0 ? 0 : rightCount - 1;
    uint32_t lanes[ExpressionValue::kMaxComponents];
    for (uint32_t i = 0; i < ExpressionValue::kMaxComponents; ++i)
    {
        const T a = ReadAs<LeftType, T>(left, i < leftLast ? i : leftLast);
        const T b = ReadAs<RightType, T>(right, i < rightLast ? i : rightLast);
        const Result r = Apply<Op, T>::Do(a, b);
        uint32_t bits;
        if constexpr (std::is_same_v<Result, bool>)
            bits = r ? 1u : 0u;
        else
            std::memcpy(&bits, &r, sizeof(bits));
        lanes[i] = i < n ? bits : 0u;
    }
    __m128i block;
    if constexpr (std::is_same_v<Result, bool>)
        block = _mm_cvtsi32_si128(static_cast<int>(lanes[0] | lanes[1] << 8 | lanes[2] << 16 | lanes[3] << 24));
    else
        block = _mm_set_epi32(static_cast<int>(lanes[3]), static_cast<int>(lanes[2]), static_cast<int>(lanes[1]),
                              static_cast<int>(lanes[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.m_Data), block);
}

template <ExpressionOp Op, class T, ExpressionBaseType LeftType>
void CombineLeft(const ExpressionValue& left, const ExpressionValue& right, uint32_t n, ExpressionValue& out)
{
    switch (right.m_BaseType)
    {
        case kExpressionBool: Combine<Op, T, LeftType, kExpressionBool>(left, right, n, out); break;
        case kExpressionInt: Combine<Op, T, LeftType, kExpressionInt>(left, right, n, out); break;
        default: Combine<Op, T, LeftType, kExpressionFloat>(left, right, n, out); break;
    }
}

template <ExpressionOp Op, class T>
ExpressionValue Kernel(const ExpressionValue& left, const ExpressionValue& right, uint32_t n)
{
    if (!IsExpressionValueType(left.m_BaseType) || !IsExpressionValueType(right.m_BaseType))
        return left;
    typedef typename Apply<Op, T>::Result Result;
    // A caller's count beyond four components is clamped.
    n = n < ExpressionValue::kMaxComponents ? n : ExpressionValue::kMaxComponents;
    ExpressionValue out;
    out.SetTypeAndCount(BaseTypeOf<Result>(), n);
    // A left operand without components produces none: the result is n cleared components.
    if (left.m_Count == 0)
    {
        std::memset(out.m_Data, 0, ExpressionValue::kDataSize);
        return out;
    }
    switch (left.m_BaseType)
    {
        case kExpressionBool: CombineLeft<Op, T, kExpressionBool>(left, right, n, out); break;
        case kExpressionInt: CombineLeft<Op, T, kExpressionInt>(left, right, n, out); break;
        default: CombineLeft<Op, T, kExpressionFloat>(left, right, n, out); break;
    }
    return out;
}

template <ExpressionOp Op>
constexpr ExpressionKernel KernelFor(ExpressionBaseType type)
{
    constexpr bool logical = Op == kExpressionOpAnd || Op == kExpressionOpOr;
    constexpr bool arithmetic = Op >= kExpressionOpPlus;
    if constexpr (logical)
        return type == kExpressionBool ? &Kernel<Op, bool> : nullptr;
    else if constexpr (arithmetic)
        return type == kExpressionInt ? &Kernel<Op, int32_t> : type == kExpressionFloat ? &Kernel<Op, float> : nullptr;
    else
    {
        switch (type)
        {
            case kExpressionBool: return &Kernel<Op, bool>;
            case kExpressionInt: return &Kernel<Op, int32_t>;
            case kExpressionFloat: return &Kernel<Op, float>;
            default: return nullptr;
        }
    }
}
} // namespace

namespace
{
// Rows by operator code (NOT, NEG and codes above 13 have none), columns by computation type.
struct KernelTable
{
    ExpressionKernel kernels[kExpressionOpDivide + 1][kExpressionFloat + 1];
};
template <ExpressionOp Op>
constexpr void FillRow(KernelTable& table)
{
    for (int type = kExpressionBool; type <= kExpressionFloat; ++type)
        table.kernels[Op][type] = KernelFor<Op>(static_cast<ExpressionBaseType>(type));
}
constexpr KernelTable MakeKernelTable()
{
    KernelTable table{};
    FillRow<kExpressionOpAnd>(table);
    FillRow<kExpressionOpOr>(table);
    FillRow<kExpressionOpEquals>(table);
    FillRow<kExpressionOpNotEquals>(table);
    FillRow<kExpressionOpLess>(table);
    FillRow<kExpressionOpLessEqual>(table);
    FillRow<kExpressionOpGreater>(table);
    FillRow<kExpressionOpGreaterEqual>(table);
    FillRow<kExpressionOpPlus>(table);
    FillRow<kExpressionOpMinus>(table);
    FillRow<kExpressionOpMultiply>(table);
    FillRow<kExpressionOpDivide>(table);
    return table;
}
constexpr KernelTable kKernelTable = MakeKernelTable();
} // namespace

ExpressionKernel GetExpressionKernel(ExpressionOp op, ExpressionBaseType type)
{
    if (op > kExpressionOpDivide || type < kExpressionNone || type > kExpressionFloat)
        return nullptr;
    return kKernelTable.kernels[op][type];
}

ExpressionValue EvaluateExpressionBinaryOp(ExpressionOp op, const ExpressionValue& left, const ExpressionValue& right)
{
    if (op > kExpressionOpDivide || op == kExpressionOpNot || op == kExpressionOpNegate)
        return ExpressionValue::None();
    const uint32_t n = left.m_Count > right.m_Count ? left.m_Count : right.m_Count;
    if (op == kExpressionOpAnd || op == kExpressionOpOr)
        return GetExpressionKernel(op, kExpressionBool)(left, right, n);
    const ExpressionBaseType type = left.m_BaseType > right.m_BaseType ? left.m_BaseType : right.m_BaseType;
    const ExpressionKernel kernel = GetExpressionKernel(op, type);
    return kernel != nullptr ? kernel(left, right, n) : left;
}
