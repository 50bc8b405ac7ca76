// Values of the shader expression language: one to four components of one base type (bool, int or float),
// the operator codes shared by the unary and binary nodes, and the component-wise operator kernels.
// Used by the parse tree, by CompiledExpression and by the functions a caller installs (the "equals" builtin).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Ordered: where two operands meet, the larger code is the type the operator works in.
enum ExpressionBaseType : int32_t
{
    kExpressionNone = 0,
    kExpressionBool = 1,
    kExpressionInt = 2,
    kExpressionFloat = 3,
};

// The names are the parser's token names.
enum ExpressionOp : uint32_t
{
    kExpressionOpAnd = 0,
    kExpressionOpOr = 1,
    kExpressionOpEquals = 2,
    kExpressionOpNotEquals = 3,
    kExpressionOpLess = 4,
    kExpressionOpLessEqual = 5,
    kExpressionOpGreater = 6,
    kExpressionOpGreaterEqual = 7,
    kExpressionOpNot = 8,
    kExpressionOpNegate = 9,
    kExpressionOpPlus = 10,
    kExpressionOpMinus = 11,
    kExpressionOpMultiply = 12,
    kExpressionOpDivide = 13,
};

// Held and returned by value everywhere. Components sit from the first data byte on in native byte order:
// bools as single bytes, ints and floats as 4-byte words. Bytes past the last component carry no meaning.
struct ExpressionValue
{
    static constexpr uint32_t kMaxComponents = 4;
    static constexpr uint32_t kDataSize = 16;

    alignas(4) uint8_t m_Data[kDataSize];
    ExpressionBaseType m_BaseType;
    uint32_t m_Count;

    // Base type none, no component, data cleared.
    static ExpressionValue None(uint32_t count = 0);
    static ExpressionValue Bool(bool value);
    static ExpressionValue Int(int32_t value);
    static ExpressionValue Float(float value);
    // A value of the given type and count with cleared data (count clamped to four).
    static ExpressionValue Cleared(ExpressionBaseType type, uint32_t count);

    // Component access by the element size of the value's own base type; the index is masked into the
    // 16 data bytes (components are below four).
    bool GetBool(uint32_t index) const { return m_Data[index & 15u] != 0; }
    int32_t GetInt(uint32_t index) const
    {
        int32_t v;
        std::memcpy(&v, m_Data + (index & 3u) * 4, 4);
        return v;
    }
    float GetFloat(uint32_t index) const
    {
        float v;
        std::memcpy(&v, m_Data + (index & 3u) * 4, 4);
        return v;
    }
    void SetBool(uint32_t index, bool v) { m_Data[index & 15u] = v ? 1 : 0; }
    void SetInt(uint32_t index, int32_t v) { std::memcpy(m_Data + (index & 3u) * 4, &v, 4); }
    void SetFloat(uint32_t index, float v) { std::memcpy(m_Data + (index & 3u) * 4, &v, 4); }

    // The count a reader may trust: caller-supplied values can claim more than four components.
    uint32_t ClampedCount() const { return m_Count < kMaxComponents ? m_Count : kMaxComponents; }
    // A copy whose count is clamped. Built field by field into the result: patching the count of a local
    // copy and then moving it whole stalls on store forwarding.
    ExpressionValue Clamped() const
    {
        ExpressionValue v;
        std::memcpy(v.m_Data, m_Data, kDataSize);
        v.SetTypeAndCount(m_BaseType, ClampedCount());
        return v;
    }

    // Writes base type and count with one 8-byte store, the width in which values are copied, so that a
    // copy right after does not wait for two narrower stores.
    void SetTypeAndCount(ExpressionBaseType type, uint32_t count)
    {
        const uint64_t header = static_cast<uint32_t>(type) | (static_cast<uint64_t>(count) << 32);
        std::memcpy(reinterpret_cast<uint8_t*>(this) + kDataSize, &header, sizeof(header));
    }
};
static_assert(sizeof(ExpressionValue) == 24, "values are 24-byte records");
static_assert(offsetof(ExpressionValue, m_BaseType) == 16 && offsetof(ExpressionValue, m_Count) == 20,
              "base type and count follow the data");

// One byte per bool component, four for every other base type (none included).
inline uint32_t ExpressionElementSize(ExpressionBaseType type)
{
    return type == kExpressionBool ? 1u : 4u;
}
inline bool IsExpressionValueType(ExpressionBaseType type)
{
    return type == kExpressionBool || type == kExpressionInt || type == kExpressionFloat;
}

// Conversions used by the kernels and casts. Float to int saturates (NaN gives 0): a plain C++ conversion of
// NaN or an out-of-range float is undefined.
int32_t ExpressionFloatToInt(float value);

// Integer arithmetic wraps in 32-bit two's complement; x / 0 is 0 and INT_MIN / -1 is INT_MIN.
int32_t ExpressionWrappingAdd(int32_t a, int32_t b);
int32_t ExpressionWrappingSub(int32_t a, int32_t b);
int32_t ExpressionWrappingMul(int32_t a, int32_t b);
int32_t ExpressionWrappingDiv(int32_t a, int32_t b);
int32_t ExpressionWrappingNegate(int32_t a);

// Operator kernels, one per (operator, computation type): both operands are converted into the computation
// type and result component i combines left component min(i, left count - 1) with right component
// min(i, right count - 1) for i below n. An operand of another base type returns the left value unchanged.
typedef ExpressionValue (*ExpressionKernel)(const ExpressionValue& left, const ExpressionValue& right, uint32_t n);

// The kernel of an operator in a computation type, or null where the pair has none (AND over int, PLUS
// over bool, NOT, codes above 13).
ExpressionKernel GetExpressionKernel(ExpressionOp op, ExpressionBaseType computationType);

// What the binary operator node does at run time: the computation type is the larger operand type, the count
// the larger count; combinations without a kernel yield the left value (or none for NOT, NEG and codes above 13).
ExpressionValue EvaluateExpressionBinaryOp(ExpressionOp op, const ExpressionValue& left, const ExpressionValue& right);
