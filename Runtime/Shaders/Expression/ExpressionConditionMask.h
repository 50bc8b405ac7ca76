// The GPU-program set-up's use of the expression language: a program's condition texts are compiled once
// against the program's name table, and each time its parameters are applied their current values turn into
// a 64-bit mask, bit i being the first data byte of condition i's result.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/Expression/CompiledExpression.h"
#include "Runtime/Shaders/Expression/ExpressionContext.h"

// One shader parameter's current value in the program's constant-buffer data.
struct ExpressionParameterValue
{
    // The parameter's index in the program's name table (ExpressionNameTable::FindName, resolved once at
    // set-up); kNotFound when no condition names it.
    uint32_t m_NameIndex;
    ExpressionBaseType m_BaseType;
    uint32_t m_Count;
    // The components' bytes (at most 16 are read).
    const void* m_Data;
};

// Compiles one condition text: the object under label GfxDevice, its contents under Utility, parsed with the
// program's table and no error text. The parse result is not consulted: a rejected text evaluates to false.
CompiledExpression* CreateConditionExpression(const CoreString& text, ExpressionNameTable& names);
void DestroyConditionExpression(CompiledExpression* expression);

// Evaluates every condition in order against one context built from the parameters (every name unset, the
// built-in functions "equals", "ivec2".."ivec4", "vec2".."vec4", "bvec2".."bvec4" installed where the table
// holds their names) and returns the mask. No parameters: nothing is evaluated and the mask is 0. Conditions
// past the 64th have no bit.
uint64_t ComputeConditionMask(CompiledExpression* const* expressions, uint32_t expressionCount,
                              const ExpressionNameTable& names, const ExpressionParameterValue* parameters,
                              uint32_t parameterCount);

// The built-in "equals": the EQUALS kernel of the larger argument type over the larger count.
class ExpressionEqualsFunction : public ExpressionFunction
{
public:
    ExpressionValue Invoke(const ExpressionValue* arguments) override;
};

// The vector builders: component i is argument i's first component converted to the builder's base type;
// an absent argument gives 0.
class ExpressionVectorFunction : public ExpressionFunction
{
public:
    ExpressionVectorFunction(ExpressionBaseType type, uint32_t count) : m_BaseType(type), m_Count(count) {}
    ExpressionValue Invoke(const ExpressionValue* arguments) override;

    ExpressionBaseType m_BaseType;
    uint32_t m_Count;
};
