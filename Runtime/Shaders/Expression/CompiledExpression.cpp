// CompiledExpression: parse once, evaluate the program's statements in order.
#include "Runtime/Shaders/Expression/CompiledExpression.h"

#include "Runtime/Shaders/Expression/ExpressionNodes.h"
#include "Runtime/Shaders/Expression/ExpressionParser.h"

CompiledExpression::CompiledExpression(const CoreString& text, MemoryLabel label)
    : m_Label(label), m_Text(text), m_Parsed(false), m_Context(nullptr)
{
    void* memory = MallocWithLabel(sizeof(ExpressionParseContext), 16, label, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (memory != nullptr)
        m_Context = new (memory) ExpressionParseContext(label);
}

CompiledExpression::~CompiledExpression()
{
    TOLVO_DELETE(m_Context, m_Label);
    m_Context = nullptr;
}

bool CompiledExpression::Parse(ExpressionNameTable* names, CoreString* errorText)
{
    if (m_Context == nullptr)
        return false;
    m_Context->m_NameTable = names;
    m_Context->m_ErrorText = errorText;
    void* scanner = nullptr;
    if (!Expression_scanner_init(m_Text.data(), m_Text.size(), &scanner))
    {
        Expressionerror(nullptr, m_Context, "memory exhausted");
        return false;
    }
    const int result = Expressionparse(scanner, m_Context);
    Expression_scanner_destroy(scanner);
    if (result != 0)
    {
        // A rejected text has no program, even when its statement list was complete before the error.
        m_Context->m_Root = nullptr;
        return false;
    }
    m_Parsed = true;
    return true;
}

ExpressionValue CompiledExpression::Evaluate(ExpressionEvalContext* context) const
{
    if (!m_Parsed || m_Context->m_Root == nullptr)
        return ExpressionValue::None();
    const ExpressionStatementEntry* entry = m_Context->m_Root->m_Statements->m_First;
    if (entry == nullptr)
        return ExpressionValue::None();
    for (; entry->m_Next != nullptr; entry = entry->m_Next)
        entry->m_Statement->Evaluate(context);
    return entry->m_Statement->Evaluate(context);
}

ExpressionBaseType CompiledExpression::ResultBaseType() const
{
    if (!m_Parsed || m_Context->m_Root == nullptr || m_Context->m_Root->m_Statements->m_Last == nullptr)
        return kExpressionNone;
    return m_Context->m_Root->m_Statements->m_Last->m_Statement->m_StaticBaseType;
}
