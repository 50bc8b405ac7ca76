// Condition masks of GPU programs from their compiled condition expressions.
#include "Runtime/Shaders/Expression/ExpressionConditionMask.h"

#include "Runtime/Allocator/MemoryManager.h"

ExpressionValue ExpressionEqualsFunction::Invoke(const ExpressionValue* arguments)
{
    return EvaluateExpressionBinaryOp(kExpressionOpEquals, arguments[0], arguments[1]);
}

ExpressionValue ExpressionVectorFunction::Invoke(const ExpressionValue* arguments)
{
    ExpressionValue result = ExpressionValue::Cleared(m_BaseType, m_Count);
    for (uint32_t i = 0; i < result.m_Count; ++i)
    {
        const ExpressionValue& a = arguments[i];
        if (!IsExpressionValueType(a.m_BaseType) || a.m_Count == 0)
            continue;
        // Conversions as the operator kernels make them.
        const float asFloat = a.m_BaseType == kExpressionFloat ? a.GetFloat(0)
                              : a.m_BaseType == kExpressionInt ? static_cast<float>(a.GetInt(0))
                                                               : (a.GetBool(0) ? 1.0f : 0.0f);
        switch (m_BaseType)
        {
            case kExpressionBool:
                result.SetBool(i, a.m_BaseType == kExpressionBool ? a.GetBool(0)
                                  : a.m_BaseType == kExpressionInt ? a.GetInt(0) != 0
                                                                   : asFloat != 0.0f);
                break;
            case kExpressionInt:
                result.SetInt(i, a.m_BaseType == kExpressionInt ? a.GetInt(0) : ExpressionFloatToInt(asFloat));
                break;
            default: result.SetFloat(i, asFloat); break;
        }
    }
    return result;
}

CompiledExpression* CreateConditionExpression(const CoreString& text, ExpressionNameTable& names)
{
    CompiledExpression* expression = TOLVO_NEW(CompiledExpression, kMemGfxDevice)(text, kMemUtility);
    if (expression != nullptr)
        expression->Parse(&names, nullptr);
    return expression;
}

void DestroyConditionExpression(CompiledExpression* expression)
{
    TOLVO_DELETE(expression, kMemGfxDevice);
}

namespace
{
struct BuiltinFunction
{
    const char* name;
    ExpressionBaseType type;
    uint32_t count;
};
const BuiltinFunction kVectorBuilders[] = {
    {"ivec2", kExpressionInt, 2},   {"ivec3", kExpressionInt, 3},   {"ivec4", kExpressionInt, 4},
    {"vec2", kExpressionFloat, 2},  {"vec3", kExpressionFloat, 3},  {"vec4", kExpressionFloat, 4},
    {"bvec2", kExpressionBool, 2},  {"bvec3", kExpressionBool, 3},  {"bvec4", kExpressionBool, 4},
};
constexpr uint32_t kVectorBuilderCount = sizeof(kVectorBuilders) / sizeof(kVectorBuilders[0]);
} // namespace

uint64_t ComputeConditionMask(CompiledExpression* const* expressions, uint32_t expressionCount,
                              const ExpressionNameTable& names, const ExpressionParameterValue* parameters,
                              uint32_t parameterCount)
{
    if (parameterCount == 0)
        return 0;
    const uint32_t nameCount = names.Size();
    ExpressionEvalContext context(kMemTempAlloc);
    // Programs name few parameters: their arrays live on this frame unless the table is large.
    constexpr uint32_t kFrameNames = 64;
    ExpressionValue frameValues[kFrameNames];
    ExpressionFunction* frameFunctions[kFrameNames];
    if (nameCount <= kFrameNames)
    {
        for (uint32_t i = 0; i < nameCount; ++i)
        {
            frameValues[i] = ExpressionValue::None();
            frameFunctions[i] = nullptr;
        }
        context.m_Values.assign_external(frameValues, nameCount);
        context.m_Functions.assign_external(frameFunctions, nameCount);
    }
    else
        context.Reset(nameCount);

    // The built-ins hold no state; they live on this frame and go with it.
    ExpressionEqualsFunction equals;
    const uint32_t equalsIndex = names.FindName("equals");
    if (equalsIndex != ExpressionNameTable::kNotFound)
        context.m_Functions[equalsIndex] = &equals;
    ExpressionVectorFunction builders[kVectorBuilderCount] = {
        {kVectorBuilders[0].type, kVectorBuilders[0].count}, {kVectorBuilders[1].type, kVectorBuilders[1].count},
        {kVectorBuilders[2].type, kVectorBuilders[2].count}, {kVectorBuilders[3].type, kVectorBuilders[3].count},
        {kVectorBuilders[4].type, kVectorBuilders[4].count}, {kVectorBuilders[5].type, kVectorBuilders[5].count},
        {kVectorBuilders[6].type, kVectorBuilders[6].count}, {kVectorBuilders[7].type, kVectorBuilders[7].count},
        {kVectorBuilders[8].type, kVectorBuilders[8].count}};
    for (uint32_t i = 0; i < kVectorBuilderCount; ++i)
    {
        const uint32_t index = names.FindName(kVectorBuilders[i].name);
        if (index != ExpressionNameTable::kNotFound)
            context.m_Functions[index] = &builders[i];
    }

    for (uint32_t i = 0; i < parameterCount; ++i)
    {
        const ExpressionParameterValue& parameter = parameters[i];
        if (parameter.m_NameIndex >= nameCount || parameter.m_Data == nullptr)
            continue;
        // A parameter claiming more than four components fills four: the value holds 16 data bytes.
        ExpressionValue value = ExpressionValue::Cleared(parameter.m_BaseType, parameter.m_Count);
        std::memcpy(value.m_Data, parameter.m_Data, value.m_Count * ExpressionElementSize(parameter.m_BaseType));
        context.m_Values[parameter.m_NameIndex] = value;
    }

    uint64_t mask = 0;
    for (uint32_t i = 0; i < expressionCount; ++i)
    {
        if (expressions[i] == nullptr)
            continue;
        const ExpressionValue result = expressions[i]->Evaluate(&context);
        if (i < 64 && result.m_Data[0] != 0)
            mask |= uint64_t(1) << i;
    }
    return mask;
}
