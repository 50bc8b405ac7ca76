// Queries of the class record; the lookups themselves live in the registry.
#include "Runtime/BaseClasses/Type.h"

#include "Runtime/BaseClasses/TypeRegistry.h"

const void* Type::FindAttribute(const Type* attributeType) const
{
    for (int32_t i = 0; i < m_AttributeCount; ++i)
    {
        if (m_Attributes[i].attributeType == attributeType)
            return m_Attributes[i].data;
    }
    return nullptr;
}

bool Type::HasAttribute(const Type* attributeType) const
{
    for (int32_t i = 0; i < m_AttributeCount; ++i)
    {
        if (m_Attributes[i].attributeType == attributeType)
            return true;
    }
    return false;
}

const Type* Type::FindTypeByName(const char* name, bool caseInsensitive)
{
    return ::FindTypeByName(name, caseInsensitive);
}

const Type* Type::FindTypeByPersistentTypeID(int32_t classID)
{
    return FindTypeByClassID(classID);
}

const Type* Type::GetTypeByRuntimeTypeIndex(uint32_t typeIndex)
{
    if (TypeRegistry::Get() == nullptr)
        return nullptr;
    const RuntimeTypeArray& types = TypeRegistry::Get()->GetRuntimeTypes();
    return typeIndex < static_cast<uint32_t>(types.count) ? types.types[typeIndex] : nullptr;
}

uint32_t Type::GetRuntimeTypeCount()
{
    return TypeRegistry::Get() != nullptr ? static_cast<uint32_t>(TypeRegistry::Get()->GetRuntimeTypes().count) : 0;
}
