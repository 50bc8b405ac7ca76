// The global execution-order table and the order queries.
#include "Runtime/Mono/ExecutionOrderTable.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"

ExecutionOrderTable& GetExecutionOrderTable()
{
    static ExecutionOrderTable s_Table;
    return s_Table;
}

void CreateExecutionOrderTable()
{
    GetExecutionOrderTable().Clear();
}

void DestroyExecutionOrderTable()
{
    GetExecutionOrderTable().Clear();
}

namespace
{
uint32_t IndexOf(const Type* type)
{
    return type != nullptr ? type->GetRuntimeTypeIndex() : kMaxRuntimeTypeCount;
}

// The object of the id: from the map, else loaded.
Object* ResolveObject(InstanceID id)
{
    if (id == 0)
        return nullptr;
    Object* object = FindInstanceIDInObjectMap(id);
    return object != nullptr ? object : LoadObjectForInstanceID(id);
}

int32_t ScriptOrder(const Object& object)
{
    const MonoScriptCache* cache = static_cast<const MonoBehaviour&>(object).GetScriptCache();
    return cache != nullptr ? cache->methodTable.executionOrder : 0;
}
} // namespace

void ExecutionOrderTable::SetEntry(const Type* type, int32_t awakeQueueBucket, int32_t executionOrder)
{
    const uint32_t index = IndexOf(type);
    if (index < kMaxRuntimeTypeCount)
        m_Entries[index] = Entry{awakeQueueBucket, executionOrder};
}

int32_t ExecutionOrderTable::GetCategory(const Type* type) const
{
    const uint32_t index = IndexOf(type);
    return index < kMaxRuntimeTypeCount ? m_Entries[index].category : kExecutionOrderDefaultCategory;
}

int32_t ExecutionOrderTable::GetOrder(const Type* type) const
{
    const uint32_t index = IndexOf(type);
    return index < kMaxRuntimeTypeCount ? m_Entries[index].order : 0;
}

void ExecutionOrderTable::SetCategory(const Type* type, int32_t category)
{
    const uint32_t index = IndexOf(type);
    if (index < kMaxRuntimeTypeCount)
        m_Entries[index].category = category;
}

void ExecutionOrderTable::SetOrder(const Type* type, int32_t order)
{
    const uint32_t index = IndexOf(type);
    if (index < kMaxRuntimeTypeCount)
        m_Entries[index].order = order;
}

int32_t ExecutionOrderTable::GetOrderForInstanceID(InstanceID id) const
{
    const Object* object = ResolveObject(id);
    if (object == nullptr)
        return 0;
    if (object->Is<MonoBehaviour>())
        return ScriptOrder(*object);
    return GetOrder(object->GetCachedType());
}

int32_t ExecutionOrderTable::GetOrderForObject(InstanceID id, const Type* type) const
{
    const Object* object = ResolveObject(id);
    if (object != nullptr && object->Is<MonoBehaviour>())
        return ScriptOrder(*object);
    return GetOrder(type);
}

void ExecutionOrderTable::Clear()
{
    for (Entry& entry : m_Entries)
        entry = Entry();
}

bool CompareByExecutionOrder(InstanceID a, InstanceID b)
{
    const ExecutionOrderTable& table = GetExecutionOrderTable();
    return table.GetOrderForInstanceID(a) < table.GetOrderForInstanceID(b);
}
