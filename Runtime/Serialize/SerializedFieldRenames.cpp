// The field-rename registry and its start-up record.
#include "Runtime/Serialize/SerializedFieldRenames.h"

#include <cstring>
#include <new>

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Serialize/ConvertingReadPlan.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
SerializedFieldRenames* s_Renames = nullptr;

void InitializeRenames(void*)
{
    CreateSerializedFieldRenames();
}
void CleanupRenames(void*)
{
    DestroySerializedFieldRenames();
}
RegisterRuntimeInitializeAndCleanup s_RenamesRegistration(InitializeRenames, CleanupRenames, 0);
} // namespace

bool SerializedFieldRenames::KeyLess::operator()(const Key& a, const Key& b) const
{
    const int type = std::strcmp(a.first, b.first);
    if (type != 0)
        return type < 0;
    return std::strcmp(a.second, b.second) < 0;
}

void SerializedFieldRenames::Add(const char* typeName, const char* oldName, const char* newName)
{
    BumpConvertingReadRegistriesGeneration();
    m_Renames[Key(typeName, newName)].insert(oldName);
}

const SerializedFieldRenames::OldNames* SerializedFieldRenames::Find(const char* typeName,
                                                                      const char* newName) const
{
    if (m_Renames.empty())
        return nullptr;
    auto found = m_Renames.find(Key(typeName, newName));
    return found != m_Renames.end() ? &found->second : nullptr;
}

SerializedFieldRenames* GetSerializedFieldRenames()
{
    return s_Renames;
}

void CreateSerializedFieldRenames()
{
    BumpConvertingReadRegistriesGeneration();
    if (s_Renames == nullptr)
        s_Renames = TOLVO_NEW(SerializedFieldRenames, kMemSerialization)();
}

void DestroySerializedFieldRenames()
{
    BumpConvertingReadRegistriesGeneration();
    if (s_Renames != nullptr)
        TOLVO_DELETE(s_Renames, kMemSerialization);
    s_Renames = nullptr;
}

void RegisterSerializedFieldRename(const char* typeName, const char* oldName, const char* newName)
{
    // Classes may register before the start-up records ran.
    CreateSerializedFieldRenames();
    s_Renames->Add(typeName, oldName, newName);
}

void RegisterSerializedFieldRenameForDerived(const char* className, const char* oldName, const char* newName)
{
    const Type* base = FindTypeByName(className);
    if (base == nullptr)
        return;
    dynamic_array<const Type*> types(kMemTempAlloc);
    FindAllDerivedTypes(base, types, true);
    for (const Type* type : types)
        RegisterSerializedFieldRename(type->GetName(), oldName, newName);
}

const SerializedFieldRenames::OldNames* FindSerializedFieldRenames(const char* typeName, const char* newName)
{
    if (s_Renames == nullptr || typeName == nullptr || newName == nullptr)
        return nullptr;
    return s_Renames->Find(typeName, newName);
}
