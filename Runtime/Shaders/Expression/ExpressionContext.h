// The objects around an expression's parse tree: the name table a caller shares between texts, the functions
// and evaluation context a caller supplies, and the parse context that owns one text's nodes.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Shaders/Expression/ExpressionValue.h"
#include "Runtime/Strings/CoreString.h"

class ExpressionNode;
class ExpressionProgram;
struct ExpressionStatementList;

// Names of variables and functions, one index space for both. Entries are never removed or reordered, so an
// index stays valid for the table's lifetime.
class ExpressionNameTable
{
public:
    static constexpr uint32_t kNotFound = 0xFFFFFFFFu;

    explicit ExpressionNameTable(MemoryLabel label = kMemUtility) : m_Names(label) {}

    // The first entry equal to the name (same length and bytes), else a copy appended under the table's label.
    uint32_t FindOrAddName(const CoreString& name);
    // The first entry equal to the name, or kNotFound; never changes the table.
    uint32_t FindName(const CoreString& name) const;
    uint32_t FindName(const char* name) const;

    uint32_t Size() const { return m_Names.size(); }
    const CoreString& Name(uint32_t index) const { return m_Names[index]; }

private:
    uint32_t Find(const char* data, uint32_t length) const;

    dynamic_array<CoreString> m_Names;
};

// A callable the caller installs under a name. Always called with four arguments: absent ones arrive as
// base type none with one component.
class ExpressionFunction
{
public:
    virtual ~ExpressionFunction() = default;
    virtual ExpressionValue Invoke(const ExpressionValue* arguments) = 0;
};

// The caller's values and functions, indexed by name index. An entry of base type none with no component is
// an unset variable; a null function entry is a name that is not a function.
struct ExpressionEvalContext
{
    explicit ExpressionEvalContext(MemoryLabel label = kMemUtility) : m_Values(label), m_Functions(label) {}

    // One unset value and no function per name of the table.
    void Reset(uint32_t nameCount);

    dynamic_array<ExpressionValue> m_Values;
    dynamic_array<ExpressionFunction*> m_Functions;
};

// Receives the nodes one parse builds and owns them until it is destroyed.
class ExpressionParseContext
{
public:
    // Evaluation recurses over the tree: deeper texts are refused at parse time so that evaluating any accepted
    // text fits a job's stack.
    static constexpr uint32_t kMaxTreeDepth = 256;

    explicit ExpressionParseContext(MemoryLabel label);
    // Destroys every node in creation order, then any statement list no program took over.
    ~ExpressionParseContext();
    ExpressionParseContext(const ExpressionParseContext&) = delete;
    ExpressionParseContext& operator=(const ExpressionParseContext&) = delete;

    // Builds a node under the context's label (the node registers itself); null when memory ran out.
    template <class T, class... Args>
    T* New(Args&&... args)
    {
        return TOLVO_NEW(T, m_Label)(this, static_cast<Args&&>(args)...);
    }

    // A statement list the context keeps until a program takes it over.
    ExpressionStatementList* NewStatementList();
    void AdoptStatementList(ExpressionStatementList* list);

    // A type error: sets the error flag and appends the message and a newline to the error text.
    void ReportTypeError(const char* message);
    // Appends the message and a newline to the error text when one is attached.
    void AppendErrorText(const char* message);

    // Called by every value node's constructor.
    void NoteDepth(uint32_t depth)
    {
        if (depth > kMaxTreeDepth)
            m_TooDeep = true;
    }

    MemoryLabel m_Label;
    dynamic_array<ExpressionNode*> m_Nodes;
    ExpressionProgram* m_Root = nullptr;
    ExpressionNameTable* m_NameTable = nullptr;
    CoreString* m_ErrorText = nullptr;
    bool m_ErrorFlag = false;
    // Set once a node deeper than kMaxTreeDepth was built; the grammar then stops with "memory exhausted".
    bool m_TooDeep = false;

private:
    dynamic_array<ExpressionStatementList*> m_UnownedLists;
};
