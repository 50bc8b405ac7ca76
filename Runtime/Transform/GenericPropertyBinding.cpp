#include "Runtime/Transform/GenericPropertyBinding.h"

#include <cstring>

#include "Runtime/Utilities/CRC32.h"

float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return m_Getters[bound.customBindingIndex](bound.targetObject);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    m_Setters[bound.customBindingIndex](bound.targetObject, value);
}

bool GenericPropertyBinding::GenerateBinding(const CoreString& attribute, bool pptrCurve,
                                             GenericBinding& outBinding) const
{
    if (pptrCurve)
        return false;
    const uint32_t hash = ComputeCRC32(attribute.data(), attribute.size());
    if (FindPropertyIndex(hash) < 0)
        return false;
    outBinding.attribute = hash;
    return true;
}

const Type* GenericPropertyBinding::BindValue(Object&, const GenericBinding& binding, int& outIndex) const
{
    if (binding.isPPtrCurve != 0)
        return nullptr;
    const int index = FindPropertyIndex(binding.attribute);
    if (index < 0)
        return nullptr;
    outIndex = index;
    return m_ValueTypes[index];
}

CoreString GenericPropertyBinding::SerializedPropertyPathToCurveAttribute(Object&, const char*) const
{
    return CoreString(kMemString);
}

CoreString GenericPropertyBinding::CurveAttributeToSerializedPath(Object&, const GenericBinding&) const
{
    return CoreString(kMemString);
}

void GenericPropertyBinding::RegisterProperty(const char* name, const Type* valueType, GenericPropertyGetter getter,
                                              GenericPropertySetter setter, uint8_t discrete)
{
    if (m_Count >= kMaxProperties)
        return;
    m_PropertyHashes[m_Count] = ComputeCRC32(name, std::strlen(name));
    m_Getters[m_Count] = getter;
    m_Setters[m_Count] = setter;
    m_ValueTypes[m_Count] = valueType;
    m_DiscreteFlags[m_Count] = discrete;
    ++m_Count;
}

int GenericPropertyBinding::FindPropertyIndex(uint32_t hash) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
    {
        if (m_PropertyHashes[i] == hash)
            return static_cast<int>(i);
    }
    return -1;
}
