// The global execution-order table.
#include "Runtime/Mono/ExecutionOrderTable.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"

ExecutionOrderTable& GetExecutionOrderTable()
{
    static ExecutionOrderTable s_Table;
    return s_Table;
}

int32_t ExecutionOrderTable::GetCategory(const Type* type) const
{
    const uint32_t index = type != nullptr ? type->GetRuntimeTypeIndex() : kMaxRuntimeTypeCount;
    return index < kMaxRuntimeTypeCount ? m_Entries[index].category : kExecutionOrderDefaultCategory;
}

int32_t ExecutionOrderTable::GetOrder(const Type* type) const
{
    const uint32_t index = type != nullptr ? type->GetRuntimeTypeIndex() : kMaxRuntimeTypeCount;
    return index < kMaxRuntimeTypeCount ? m_Entries[index].order : 0;
}

void ExecutionOrderTable::SetCategory(const Type* type, int32_t category)
{
    const uint32_t index = type->GetRuntimeTypeIndex();
    if (index < kMaxRuntimeTypeCount)
        m_Entries[index].category = category;
}

void ExecutionOrderTable::SetOrder(const Type* type, int32_t order)
{
    const uint32_t index = type->GetRuntimeTypeIndex();
    if (index < kMaxRuntimeTypeCount)
        m_Entries[index].order = order;
}

int32_t ExecutionOrderTable::GetOrderForObject(InstanceID id, const Type* type) const
{
    if (type != nullptr && type->IsDerivedFrom(MonoBehaviour::GetClassType()))
    {
        Object* object = PPtrToObject(id);
        if (object != nullptr && object->Is<MonoBehaviour>())
        {
            if (MonoScript* script = static_cast<MonoBehaviour*>(object)->GetScript())
                return script->GetExecutionOrder();
        }
    }
    return GetOrder(type);
}

void ExecutionOrderTable::Clear()
{
    for (Entry& entry : m_Entries)
        entry = Entry();
}
