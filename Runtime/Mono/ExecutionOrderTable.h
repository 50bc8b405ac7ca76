// The execution-order table: per class (by runtime type index) the awake category the class is placed in
// (18 = decided by the awake queue's class rules) and the order value its script behaviours run in.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"

constexpr int32_t kExecutionOrderDefaultCategory = 18;

class ExecutionOrderTable
{
public:
    struct Entry
    {
        int32_t category = kExecutionOrderDefaultCategory;
        int32_t order = 0;
    };

    int32_t GetCategory(const Type* type) const;
    int32_t GetOrder(const Type* type) const;
    void SetCategory(const Type* type, int32_t category);
    void SetOrder(const Type* type, int32_t order);
    // The script's execution order when the object (loaded when needed) is a script behaviour with a loaded
    // script, else the class's order value.
    int32_t GetOrderForObject(InstanceID id, const Type* type) const;
    void Clear();

private:
    Entry m_Entries[kMaxRuntimeTypeCount];
};

ExecutionOrderTable& GetExecutionOrderTable();
