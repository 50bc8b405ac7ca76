// Nodes of the expression parse tree. The parse context owns every node; nodes point at each other with
// plain pointers. Built by the grammar actions, evaluated by CompiledExpression.
#pragma once

#include <cstdint>

#include "Runtime/Shaders/Expression/ExpressionContext.h"
#include "Runtime/Shaders/Expression/ExpressionValue.h"
#include "Runtime/Strings/CoreString.h"

class ExpressionNode
{
public:
    // Registers the node with the context's node array.
    explicit ExpressionNode(ExpressionParseContext* context);
    virtual ~ExpressionNode() = default;
    ExpressionNode(const ExpressionNode&) = delete;
    ExpressionNode& operator=(const ExpressionNode&) = delete;

    ExpressionParseContext* m_Context;
};

class ExpressionValueNode : public ExpressionNode
{
public:
    ExpressionValueNode(ExpressionParseContext* context, ExpressionBaseType type, uint32_t count,
                        uint32_t childDepth);
    virtual ExpressionValue Evaluate(ExpressionEvalContext* context) = 0;

    // What the parse knows of the result: none and 0 when it depends on evaluation.
    ExpressionBaseType m_StaticBaseType;
    uint32_t m_StaticCount;
    // Height of the subtree (a leaf is 1); bounded by ExpressionParseContext::kMaxTreeDepth.
    uint32_t m_Depth;
};

// Component letters of a swizzle or write mask (x 0, y 1, z 2, w 3).
class ExpressionSwizzle : public ExpressionNode
{
public:
    // Up to four of the letters x, y, z and w, NUL-terminated after at most four.
    ExpressionSwizzle(ExpressionParseContext* context, const char* letters);

    int8_t m_Components[5];
    uint32_t m_Count;
    uint32_t m_HighestIndex;
    // Byte-shuffle controls that gather the components from a value's data, for 4-byte and for bool
    // elements; positions past the count select zero.
    alignas(16) uint8_t m_WordShuffle[16];
    alignas(16) uint8_t m_ByteShuffle[16];
};

class ExpressionConstant : public ExpressionValueNode
{
public:
    ExpressionConstant(ExpressionParseContext* context, const ExpressionValue& value);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionValue m_Value;
};

class ExpressionVariable : public ExpressionValueNode
{
public:
    // Resolves the name's index in the context's name table once, here.
    ExpressionVariable(ExpressionParseContext* context, const char* name);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    CoreString m_Name;
    uint32_t m_NameIndex;
};

class ExpressionFunctionCall : public ExpressionValueNode
{
public:
    ExpressionFunctionCall(ExpressionParseContext* context, const char* callee, ExpressionValueNode* a1,
                           ExpressionValueNode* a2, ExpressionValueNode* a3, ExpressionValueNode* a4);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionVariable* m_Callee;
    ExpressionValueNode* m_Arguments[4];
};

class ExpressionSwizzleOp : public ExpressionValueNode
{
public:
    ExpressionSwizzleOp(ExpressionParseContext* context, ExpressionValueNode* operand, ExpressionSwizzle* mask);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionValueNode* m_Operand;
    ExpressionSwizzle* m_Mask;
};

// The three casts keep only the operand's first component, converted.
class ExpressionCast : public ExpressionValueNode
{
public:
    ExpressionCast(ExpressionParseContext* context, ExpressionValueNode* operand, ExpressionBaseType type);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionValueNode* m_Operand;
};
class ExpressionBoolCast : public ExpressionCast
{
public:
    ExpressionBoolCast(ExpressionParseContext* context, ExpressionValueNode* operand)
        : ExpressionCast(context, operand, kExpressionBool)
    {
    }
};
class ExpressionIntCast : public ExpressionCast
{
public:
    ExpressionIntCast(ExpressionParseContext* context, ExpressionValueNode* operand)
        : ExpressionCast(context, operand, kExpressionInt)
    {
    }
};
class ExpressionFloatCast : public ExpressionCast
{
public:
    ExpressionFloatCast(ExpressionParseContext* context, ExpressionValueNode* operand)
        : ExpressionCast(context, operand, kExpressionFloat)
    {
    }
};

class ExpressionUnaryOp : public ExpressionValueNode
{
public:
    ExpressionUnaryOp(ExpressionParseContext* context, ExpressionValueNode* operand, ExpressionOp op);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionValueNode* m_Operand;
    ExpressionOp m_Operator;
};

class ExpressionBinaryOp : public ExpressionValueNode
{
public:
    static constexpr const char* kMismatchMessage = "Mismatching base types for binary op";
    static constexpr const char* kLogicalInputMessage = "Bin op AND requires boolean inputs";

    // Computes the static type and reports type errors to the context; never stops the parse.
    ExpressionBinaryOp(ExpressionParseContext* context, ExpressionValueNode* left, ExpressionValueNode* right,
                       ExpressionOp op);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionValueNode* m_Left;
    ExpressionValueNode* m_Right;
    ExpressionOp m_Operator;
};

class ExpressionAssignment : public ExpressionValueNode
{
public:
    ExpressionAssignment(ExpressionParseContext* context, ExpressionVariable* target, ExpressionValueNode* value,
                         ExpressionSwizzle* mask);
    ExpressionValue Evaluate(ExpressionEvalContext* context) override;

    ExpressionVariable* m_Target;
    ExpressionValueNode* m_Value;
    ExpressionSwizzle* m_Mask;
};

// The ordered, doubly linked statement list of a program: the head under the context's label, each entry
// from the global operator new.
struct ExpressionStatementEntry
{
    ExpressionStatementEntry* m_Previous;
    ExpressionStatementEntry* m_Next;
    ExpressionValueNode* m_Statement;
};
struct ExpressionStatementList
{
    ExpressionStatementEntry* m_First;
    ExpressionStatementEntry* m_Last;
    uint32_t m_Size;

    // False when the entry could not be allocated.
    bool Append(ExpressionValueNode* statement);
    void FreeEntries();
};

class ExpressionProgram : public ExpressionNode
{
public:
    // Takes the list over from the context.
    ExpressionProgram(ExpressionParseContext* context, ExpressionStatementList* statements);
    // Frees every list entry, then the list head.
    ~ExpressionProgram() override;

    ExpressionStatementList* m_Statements;
};
