// One expression text, parsed once into a tree and evaluated any number of times against the caller's
// values and functions. The Vulkan GPU-program set-up holds its condition expressions as these.
#pragma once

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Shaders/Expression/ExpressionContext.h"
#include "Runtime/Shaders/Expression/ExpressionValue.h"
#include "Runtime/Strings/CoreString.h"

class CompiledExpression
{
public:
    // Copies the text (a borrowed text stays borrowed) and creates the parse context under the label.
    CompiledExpression(const CoreString& text, MemoryLabel label);
    // Frees every node the parse built, accepted or not, then the context and the text.
    ~CompiledExpression();
    CompiledExpression(const CompiledExpression&) = delete;
    CompiledExpression& operator=(const CompiledExpression&) = delete;

    // Parses the text, resolving its names in the table. Syntax and type messages, each with a newline, go
    // to the error text when one is given. True when the text was accepted; type errors do not change that.
    bool Parse(ExpressionNameTable* names, CoreString* errorText);

    // Evaluates every statement in order and returns the last one's value; nothing is cached between calls.
    // Without an accepted parse: the none value.
    ExpressionValue Evaluate(ExpressionEvalContext* context) const;

    // Static base type of the last statement; none without an accepted parse.
    ExpressionBaseType ResultBaseType() const;

    bool IsParsed() const { return m_Parsed; }
    // True when a node's base-type test reported an error during the parse.
    bool HasTypeError() const { return m_Context != nullptr && m_Context->m_ErrorFlag; }
    const CoreString& GetText() const { return m_Text; }
    const ExpressionParseContext* GetParseContext() const { return m_Context; }

private:
    MemoryLabel m_Label;
    CoreString m_Text;
    bool m_Parsed;
    ExpressionParseContext* m_Context;
};
