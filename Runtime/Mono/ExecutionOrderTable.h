// The execution-order table: per class (by runtime type index) the awake-queue bucket its loaded objects go
// into (18 = decided by the awake queue's class rules) and the execution order of its objects. A script
// behaviour's order is its script's (the MonoScriptCache's), never its native class's. The table covers every
// runtime type index, so a class registered late still has an entry and no index reads outside it.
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

    // Both fields of the class's entry (modules, from their initialise callbacks).
    void SetEntry(const Type* type, int32_t awakeQueueBucket, int32_t executionOrder);
    int32_t GetAwakeQueueBucket(const Type* type) const { return GetCategory(type); }
    int32_t GetCategory(const Type* type) const;
    int32_t GetOrder(const Type* type) const;
    void SetCategory(const Type* type, int32_t category);
    void SetOrder(const Type* type, int32_t order);
    // The order of one object (loaded when needed): a script behaviour's script order (0 without a script
    // cache), else its class's entry; 0 for id 0 or an id that gives no object.
    int32_t GetOrderForInstanceID(InstanceID id) const;
    // As GetOrderForInstanceID for a script behaviour; otherwise (and for ids that give no object) the entry of
    // the given class.
    int32_t GetOrderForObject(InstanceID id, const Type* type) const;
    void Clear();

private:
    Entry m_Entries[kMaxRuntimeTypeCount];
};

ExecutionOrderTable& GetExecutionOrderTable();
// The engine's initialise and shutdown callbacks: every entry back to {18, 0}.
void CreateExecutionOrderTable();
void DestroyExecutionOrderTable();
// order(a) < order(b); equal orders answer false both ways (a stable sort keeps their input order).
bool CompareByExecutionOrder(InstanceID a, InstanceID b);
