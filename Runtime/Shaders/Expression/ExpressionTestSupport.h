// Test helpers for the expression language: building values from component lists and running one text
// against a name table, an evaluation context and an error text.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/Shaders/Expression/CompiledExpression.h"

// Bool components are given as the byte each holds (0 or 1, or any other byte a caller might store).
template <class T>
ExpressionValue MakeExpressionValue(ExpressionBaseType type, std::initializer_list<T> components)
{
    ExpressionValue v = ExpressionValue::Cleared(type, static_cast<uint32_t>(components.size()));
    uint32_t i = 0;
    for (T c : components)
    {
        if (type == kExpressionBool)
            v.m_Data[i] = static_cast<uint8_t>(c);
        else if (type == kExpressionInt)
            v.SetInt(i, static_cast<int32_t>(c));
        else
            v.SetFloat(i, static_cast<float>(c));
        ++i;
    }
    return v;
}
inline ExpressionValue MakeIntValue(std::initializer_list<int32_t> c) { return MakeExpressionValue(kExpressionInt, c); }
inline ExpressionValue MakeFloatValue(std::initializer_list<float> c) { return MakeExpressionValue(kExpressionFloat, c); }
inline ExpressionValue MakeBoolValue(std::initializer_list<int> c) { return MakeExpressionValue(kExpressionBool, c); }

// Same base type and count, and the same bytes over the components (floats bit for bit).
inline bool SameExpressionValue(const ExpressionValue& a, const ExpressionValue& b)
{
    if (a.m_BaseType != b.m_BaseType || a.m_Count != b.m_Count)
        return false;
    const uint32_t count = a.m_Count < 4 ? a.m_Count : 4;
    return std::memcmp(a.m_Data, b.m_Data, count * ExpressionElementSize(a.m_BaseType)) == 0;
}

inline std::string DescribeExpressionValue(const ExpressionValue& v)
{
    static const char* const kTypes[] = {"none", "bool", "int", "float"};
    std::string text = (v.m_BaseType >= 0 && v.m_BaseType <= 3) ? kTypes[v.m_BaseType] : "?";
    text += "[" + std::to_string(v.m_Count) + "](";
    for (uint32_t i = 0; i < v.ClampedCount(); ++i)
    {
        if (i != 0)
            text += ", ";
        if (v.m_BaseType == kExpressionBool)
            text += std::to_string(v.m_Data[i]);
        else if (v.m_BaseType == kExpressionFloat)
            text += std::to_string(v.GetFloat(i));
        else
            text += std::to_string(v.GetInt(i));
    }
    return text + ")";
}

// A text that parses and the value it evaluates to.
struct ExpressionTextCase
{
    const char* text;
    ExpressionValue expected;
};

// One text with its own table, context and error text.
struct ExpressionRun
{
    ExpressionNameTable names;
    ExpressionEvalContext eval;
    CoreString errors;
    std::unique_ptr<CompiledExpression> expression;

    bool Parse(const char* text, size_t length)
    {
        expression.reset(new CompiledExpression(CoreString(text, length, kMemString), kMemUtility));
        return expression->Parse(&names, &errors);
    }
    bool Parse(const char* text) { return Parse(text, std::strlen(text)); }

    // Grows the context to the table, keeping what is set.
    void Fit()
    {
        while (eval.m_Values.size() < names.Size())
        {
            eval.m_Values.push_back(ExpressionValue::None());
            eval.m_Functions.push_back(nullptr);
        }
    }
    void Set(const char* name, const ExpressionValue& value)
    {
        const uint32_t index = names.FindOrAddName(CoreString(name));
        Fit();
        eval.m_Values[index] = value;
    }
    void SetFunction(const char* name, ExpressionFunction* function)
    {
        const uint32_t index = names.FindOrAddName(CoreString(name));
        Fit();
        eval.m_Functions[index] = function;
    }
    ExpressionValue Get(const char* name) const
    {
        const uint32_t index = names.FindName(name);
        return index < eval.m_Values.size() ? eval.m_Values[index] : ExpressionValue::None();
    }
    ExpressionValue Evaluate()
    {
        Fit();
        return expression->Evaluate(&eval);
    }
    std::string Errors() const { return std::string(errors.c_str(), errors.size()); }
};

// Parses the case's text in the run (whose variables the caller set) and compares the value.
inline void ExpectTextEvaluatesTo(ExpressionRun& run, const ExpressionTextCase& c)
{
    ASSERT_TRUE(run.Parse(c.text)) << c.text << ": " << run.Errors();
    const ExpressionValue value = run.Evaluate();
    EXPECT_TRUE(SameExpressionValue(value, c.expected))
        << c.text << " gave " << DescribeExpressionValue(value) << ", expected "
        << DescribeExpressionValue(c.expected);
}
