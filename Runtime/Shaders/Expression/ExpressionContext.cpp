// Name table, evaluation context and parse context of the expression language.
#include "Runtime/Shaders/Expression/ExpressionContext.h"

#include <new>

#include "Runtime/Shaders/Expression/ExpressionNodes.h"

uint32_t ExpressionNameTable::Find(const char* data, uint32_t length) const
{
    for (uint32_t i = 0; i < m_Names.size(); ++i)
    {
        const CoreString& name = m_Names[i];
        if (name.size() == length && (length == 0 || std::memcmp(name.data(), data, length) == 0))
            return i;
    }
    return kNotFound;
}

uint32_t ExpressionNameTable::FindOrAddName(const CoreString& name)
{
    const uint32_t found = Find(name.data(), name.size());
    if (found != kNotFound)
        return found;
    m_Names.emplace_back(name, m_Names.get_memory_label());
    return m_Names.size() - 1;
}

uint32_t ExpressionNameTable::FindName(const CoreString& name) const
{
    return Find(name.data(), name.size());
}

uint32_t ExpressionNameTable::FindName(const char* name) const
{
    return Find(name, static_cast<uint32_t>(std::strlen(name)));
}

void ExpressionEvalContext::Reset(uint32_t nameCount)
{
    m_Values.clear();
    m_Functions.clear();
    m_Values.reserve(nameCount);
    m_Functions.reserve(nameCount);
    for (uint32_t i = 0; i < nameCount; ++i)
    {
        m_Values.push_back(ExpressionValue::None());
        m_Functions.push_back(nullptr);
    }
}

ExpressionParseContext::ExpressionParseContext(MemoryLabel label)
    : m_Label(label), m_Nodes(label), m_UnownedLists(label)
{
}

ExpressionParseContext::~ExpressionParseContext()
{
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        if (m_Nodes[i] != nullptr)
            TOLVO_DELETE(m_Nodes[i], m_Label);
        m_Nodes[i] = nullptr;
    }
    // Lists of a parse that failed after they were built: no program took them over.
    for (uint32_t i = 0; i < m_UnownedLists.size(); ++i)
    {
        m_UnownedLists[i]->FreeEntries();
        FreeWithLabel(m_UnownedLists[i], m_Label);
    }
}

ExpressionStatementList* ExpressionParseContext::NewStatementList()
{
    void* memory = MallocWithLabel(sizeof(ExpressionStatementList), alignof(ExpressionStatementList), m_Label,
                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    ExpressionStatementList* list = new (memory) ExpressionStatementList{nullptr, nullptr, 0};
    m_UnownedLists.push_back(list);
    return list;
}

void ExpressionParseContext::AdoptStatementList(ExpressionStatementList* list)
{
    for (uint32_t i = 0; i < m_UnownedLists.size(); ++i)
    {
        if (m_UnownedLists[i] == list)
        {
            m_UnownedLists[i] = m_UnownedLists.back();
            m_UnownedLists.pop_back();
            return;
        }
    }
}

void ExpressionParseContext::ReportTypeError(const char* message)
{
    m_ErrorFlag = true;
    AppendErrorText(message);
}

void ExpressionParseContext::AppendErrorText(const char* message)
{
    if (m_ErrorText == nullptr)
        return;
    m_ErrorText->append(message);
    m_ErrorText->append("\n");
}
