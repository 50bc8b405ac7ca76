// Construction and evaluation of the expression parse-tree nodes.
#include "Runtime/Shaders/Expression/ExpressionNodes.h"

#include <algorithm>
#include <new>

#include <tmmintrin.h>

namespace
{
uint32_t MaxDepth(const ExpressionValueNode* a, const ExpressionValueNode* b = nullptr)
{
    const uint32_t da = a != nullptr ? a->m_Depth : 0;
    const uint32_t db = b != nullptr ? b->m_Depth : 0;
    return da > db ? da : db;
}

// Copies one element (by the given element size) between component positions; positions are below four, so
// the bytes stay inside the 16 data bytes.
inline void CopyElement(uint8_t* to, uint32_t toIndex, const uint8_t* from, uint32_t fromIndex, uint32_t size)
{
    std::memcpy(to + toIndex * size, from + fromIndex * size, size);
}
} // namespace

ExpressionNode::ExpressionNode(ExpressionParseContext* context) : m_Context(context)
{
    context->m_Nodes.push_back(this);
}

ExpressionValueNode::ExpressionValueNode(ExpressionParseContext* context, ExpressionBaseType type, uint32_t count,
                                         uint32_t childDepth)
    : ExpressionNode(context), m_StaticBaseType(type), m_StaticCount(count), m_Depth(childDepth + 1)
{
    context->NoteDepth(m_Depth);
}

ExpressionSwizzle::ExpressionSwizzle(ExpressionParseContext* context, const char* letters)
    : ExpressionNode(context), m_Components{0, 0, 0, 0, 0}, m_Count(0), m_HighestIndex(0)
{
    for (uint32_t i = 0; i < 4 && letters[i] != '\0'; ++i)
    {
        int8_t index = 0;
        switch (letters[i])
        {
            case 'y': index = 1; break;
            case 'z': index = 2; break;
            case 'w': index = 3; break;
            default: index = 0; break;
        }
        m_Components[i] = index;
        if (static_cast<uint32_t>(index) > m_HighestIndex)
            m_HighestIndex = static_cast<uint32_t>(index);
        ++m_Count;
    }
    std::memset(m_WordShuffle, 0x80, sizeof(m_WordShuffle));
    std::memset(m_ByteShuffle, 0x80, sizeof(m_ByteShuffle));
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        const uint8_t component = static_cast<uint8_t>(m_Components[i]);
        for (uint8_t b = 0; b < 4; ++b)
            m_WordShuffle[i * 4 + b] = static_cast<uint8_t>(component * 4 + b);
        m_ByteShuffle[i] = component;
    }
}

ExpressionConstant::ExpressionConstant(ExpressionParseContext* context, const ExpressionValue& value)
    : ExpressionValueNode(context, value.m_BaseType, 1, 0), m_Value(value)
{
}

ExpressionValue ExpressionConstant::Evaluate(ExpressionEvalContext*)
{
    return m_Value;
}

ExpressionVariable::ExpressionVariable(ExpressionParseContext* context, const char* name)
    : ExpressionValueNode(context, kExpressionNone, 0, 0), m_Name(name, kMemString),
      m_NameIndex(ExpressionNameTable::kNotFound)
{
    if (context->m_NameTable != nullptr)
        m_NameIndex = context->m_NameTable->FindOrAddName(m_Name);
}

ExpressionValue ExpressionVariable::Evaluate(ExpressionEvalContext* context)
{
    // The caller sizes the values to the name table; a shorter array reads as unset rather than past its end.
    if (m_NameIndex >= context->m_Values.size())
        return ExpressionValue::None();
    return context->m_Values[m_NameIndex].Clamped();
}

ExpressionFunctionCall::ExpressionFunctionCall(ExpressionParseContext* context, const char* callee,
                                               ExpressionValueNode* a1, ExpressionValueNode* a2,
                                               ExpressionValueNode* a3, ExpressionValueNode* a4)
    : ExpressionValueNode(context, kExpressionNone, 0, std::max(MaxDepth(a1, a2), MaxDepth(a3, a4))),
      m_Callee(context->New<ExpressionVariable>(callee)), m_Arguments{a1, a2, a3, a4}
{
}

ExpressionValue ExpressionFunctionCall::Evaluate(ExpressionEvalContext* context)
{
    const uint32_t index = m_Callee != nullptr ? m_Callee->m_NameIndex : ExpressionNameTable::kNotFound;
    ExpressionFunction* function = index < context->m_Functions.size() ? context->m_Functions[index] : nullptr;
    if (function == nullptr)
        return ExpressionValue::None(1);
    ExpressionValue arguments[4] = {ExpressionValue::None(1), ExpressionValue::None(1), ExpressionValue::None(1),
                                    ExpressionValue::None(1)};
    for (int i = 0; i < 4; ++i)
    {
        if (m_Arguments[i] != nullptr)
            arguments[i] = m_Arguments[i]->Evaluate(context);
    }
    return function->Invoke(arguments).Clamped();
}

ExpressionSwizzleOp::ExpressionSwizzleOp(ExpressionParseContext* context, ExpressionValueNode* operand,
                                         ExpressionSwizzle* mask)
    : ExpressionValueNode(context, operand->m_StaticBaseType, mask->m_Count, operand->m_Depth), m_Operand(operand),
      m_Mask(mask)
{
}

ExpressionValue ExpressionSwizzleOp::Evaluate(ExpressionEvalContext* context)
{
    const ExpressionValue v = m_Operand->Evaluate(context);
    if (m_StaticBaseType == kExpressionNone)
    {
        // The first evaluation fills in what the parse left open.
        m_StaticBaseType = v.m_BaseType;
        m_StaticCount = m_Mask->m_Count;
    }
    ExpressionValue result;
    result.SetTypeAndCount(v.m_BaseType, m_Mask->m_Count);
    if (v.m_BaseType == kExpressionNone)
    {
        // Nothing is cleared: the 4-byte elements are copied over the operand's own data.
        std::memcpy(result.m_Data, v.m_Data, ExpressionValue::kDataSize);
        for (uint32_t i = 0; i < m_Mask->m_Count; ++i)
            CopyElement(result.m_Data, i, v.m_Data, static_cast<uint32_t>(m_Mask->m_Components[i]), 4);
        return result;
    }
    // One shuffle gathers the components and clears the rest, stored with one 16-byte write.
    const __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.m_Data));
    const uint8_t* control = v.m_BaseType == kExpressionBool ? m_Mask->m_ByteShuffle : m_Mask->m_WordShuffle;
    const __m128i shuffled = _mm_shuffle_epi8(data, _mm_load_si128(reinterpret_cast<const __m128i*>(control)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(result.m_Data), shuffled);
    return result;
}

ExpressionCast::ExpressionCast(ExpressionParseContext* context, ExpressionValueNode* operand, ExpressionBaseType type)
    : ExpressionValueNode(context, type, 1, operand->m_Depth), m_Operand(operand)
{
}

ExpressionValue ExpressionCast::Evaluate(ExpressionEvalContext* context)
{
    const ExpressionValue v = m_Operand->Evaluate(context);
    ExpressionValue result = ExpressionValue::Cleared(m_StaticBaseType, 1);
    switch (m_StaticBaseType)
    {
        case kExpressionFloat:
            if (v.m_BaseType == kExpressionBool)
                result.SetFloat(0, static_cast<float>(v.m_Data[0]));
            else if (v.m_BaseType == kExpressionInt)
                result.SetFloat(0, static_cast<float>(v.GetInt(0)));
            else if (v.m_BaseType == kExpressionFloat)
                result.SetFloat(0, v.GetFloat(0));
            break;
        case kExpressionInt:
            if (v.m_BaseType == kExpressionBool)
                result.SetInt(0, v.m_Data[0]);
            else if (v.m_BaseType == kExpressionInt)
                result.SetInt(0, v.GetInt(0));
            else if (v.m_BaseType == kExpressionFloat)
                result.SetInt(0, ExpressionFloatToInt(v.GetFloat(0)));
            break;
        default:
            if (v.m_BaseType == kExpressionBool)
                result.m_Data[0] = v.m_Data[0];
            else if (v.m_BaseType == kExpressionInt)
                result.SetBool(0, v.GetInt(0) != 0);
            else if (v.m_BaseType == kExpressionFloat)
                result.SetBool(0, v.GetFloat(0) != 0.0f);
            break;
    }
    return result;
}

ExpressionUnaryOp::ExpressionUnaryOp(ExpressionParseContext* context, ExpressionValueNode* operand, ExpressionOp op)
    : ExpressionValueNode(context, op == kExpressionOpNot ? kExpressionBool : operand->m_StaticBaseType,
                          operand->m_StaticCount, operand->m_Depth),
      m_Operand(operand), m_Operator(op)
{
}

ExpressionValue ExpressionUnaryOp::Evaluate(ExpressionEvalContext* context)
{
    const ExpressionValue v = m_Operand->Evaluate(context);
    const uint32_t count = v.ClampedCount();
    if (m_Operator == kExpressionOpNot && IsExpressionValueType(v.m_BaseType))
    {
        ExpressionValue result = ExpressionValue::Cleared(kExpressionBool, count);
        for (uint32_t i = 0; i < count; ++i)
        {
            if (v.m_BaseType == kExpressionBool)
                result.m_Data[i] = static_cast<uint8_t>(v.m_Data[i] ^ 1u);
            else if (v.m_BaseType == kExpressionInt)
                result.SetBool(i, v.GetInt(i) == 0);
            else
                result.SetBool(i, v.GetFloat(i) == 0.0f); // NaN gives 0
        }
        return result;
    }
    if (m_Operator == kExpressionOpNegate && (v.m_BaseType == kExpressionInt || v.m_BaseType == kExpressionFloat))
    {
        // Works on the four words at once; the words past the count stay cleared.
        uint32_t words[4];
        std::memcpy(words, v.m_Data, sizeof(words));
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (i >= count)
                words[i] = 0;
            else if (v.m_BaseType == kExpressionInt)
                words[i] = 0u - words[i]; // two's complement: INT_MIN is its own negation
            else
                words[i] ^= 0x80000000u; // the sign bit: 0.0 becomes -0.0 and a NaN keeps its payload
        }
        ExpressionValue result = ExpressionValue::Cleared(v.m_BaseType, count);
        std::memcpy(result.m_Data, words, sizeof(words));
        return result;
    }
    return v;
}

ExpressionBinaryOp::ExpressionBinaryOp(ExpressionParseContext* context, ExpressionValueNode* left,
                                       ExpressionValueNode* right, ExpressionOp op)
    : ExpressionValueNode(context, kExpressionNone, 0, MaxDepth(left, right)), m_Left(left), m_Right(right),
      m_Operator(op)
{
    const ExpressionBaseType lt = left->m_StaticBaseType;
    const ExpressionBaseType rt = right->m_StaticBaseType;
    if (lt != kExpressionNone && rt != kExpressionNone && lt != rt)
        context->ReportTypeError(kMismatchMessage);
    const ExpressionBaseType b = lt != kExpressionNone ? lt : rt;
    const uint32_t n = left->m_StaticCount > right->m_StaticCount ? left->m_StaticCount : right->m_StaticCount;
    if (op > kExpressionOpDivide || op == kExpressionOpNot || op == kExpressionOpNegate)
        return;
    if (op >= kExpressionOpPlus)
    {
        m_StaticBaseType = b;
        m_StaticCount = n;
        return;
    }
    if ((op == kExpressionOpAnd || op == kExpressionOpOr) && (b == kExpressionInt || b == kExpressionFloat))
        context->ReportTypeError(kLogicalInputMessage);
    m_StaticBaseType = kExpressionBool;
    m_StaticCount = n;
}

ExpressionValue ExpressionBinaryOp::Evaluate(ExpressionEvalContext* context)
{
    const ExpressionValue left = m_Left->Evaluate(context);
    const ExpressionValue right = m_Right->Evaluate(context);
    return EvaluateExpressionBinaryOp(m_Operator, left, right);
}

ExpressionAssignment::ExpressionAssignment(ExpressionParseContext* context, ExpressionVariable* target,
                                           ExpressionValueNode* value, ExpressionSwizzle* mask)
    : ExpressionValueNode(context, value->m_StaticBaseType, mask != nullptr ? mask->m_Count : value->m_StaticCount,
                          value->m_Depth),
      m_Target(target), m_Value(value), m_Mask(mask)
{
}

ExpressionValue ExpressionAssignment::Evaluate(ExpressionEvalContext* context)
{
    const ExpressionValue v = m_Value->Evaluate(context);
    // The caller sizes the values to the name table; a shorter array stores nothing.
    if (m_Target->m_NameIndex >= context->m_Values.size())
        return v;
    ExpressionValue& slot = context->m_Values[m_Target->m_NameIndex];
    if (m_Mask == nullptr)
        slot = v;
    else
    {
        if (slot.m_BaseType == kExpressionNone)
            slot.m_BaseType = v.m_BaseType;
        if (slot.m_Count < m_Mask->m_HighestIndex + 1)
        {
            slot.m_Count = m_Mask->m_HighestIndex + 1;
            std::memset(slot.m_Data, 0, ExpressionValue::kDataSize);
        }
        // Bytes are copied without conversion, by the element size of the assigned value.
        const uint32_t size = ExpressionElementSize(v.m_BaseType);
        for (uint32_t i = 0; i < m_Mask->m_Count; ++i)
            CopyElement(slot.m_Data, static_cast<uint32_t>(m_Mask->m_Components[i]), v.m_Data, i, size);
    }
    return slot.Clamped();
}

bool ExpressionStatementList::Append(ExpressionValueNode* statement)
{
    ExpressionStatementEntry* entry = new ExpressionStatementEntry{m_Last, nullptr, statement};
    if (entry == nullptr)
        return false;
    if (m_Last != nullptr)
        m_Last->m_Next = entry;
    else
        m_First = entry;
    m_Last = entry;
    ++m_Size;
    return true;
}

void ExpressionStatementList::FreeEntries()
{
    ExpressionStatementEntry* entry = m_First;
    while (entry != nullptr)
    {
        ExpressionStatementEntry* next = entry->m_Next;
        delete entry;
        entry = next;
    }
    m_First = m_Last = nullptr;
    m_Size = 0;
}

ExpressionProgram::ExpressionProgram(ExpressionParseContext* context, ExpressionStatementList* statements)
    : ExpressionNode(context), m_Statements(statements)
{
    context->AdoptStatementList(statements);
}

ExpressionProgram::~ExpressionProgram()
{
    if (m_Statements == nullptr)
        return;
    m_Statements->FreeEntries();
    FreeWithLabel(m_Statements, m_Context->m_Label);
}
