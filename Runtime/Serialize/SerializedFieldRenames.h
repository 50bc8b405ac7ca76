// Serialized field renames: (type name, new field name) -> the field's former names, so data written under
// an old name still loads through the converting reader. Filled during class registration, read afterwards.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "Runtime/Serialize/SerializationAllocator.h"

class SerializedFieldRenames
{
public:
    typedef std::set<const char*, SerializationTextLess, SerializationAllocator<const char*>> OldNames;

    void Add(const char* typeName, const char* oldName, const char* newName);
    const OldNames* Find(const char* typeName, const char* newName) const;

private:
    struct KeyLess
    {
        bool operator()(const std::pair<const char*, const char*>& a,
                        const std::pair<const char*, const char*>& b) const;
    };
    typedef std::pair<const char*, const char*> Key;
    std::map<Key, OldNames, KeyLess, SerializationAllocator<std::pair<const Key, OldNames>>> m_Renames;
};

// The global registry (null before start-up created it).
SerializedFieldRenames* GetSerializedFieldRenames();
void CreateSerializedFieldRenames();
void DestroySerializedFieldRenames();

void RegisterSerializedFieldRename(const char* typeName, const char* oldName, const char* newName);
// Registers under the class and every non-abstract class derived from it.
void RegisterSerializedFieldRenameForDerived(const char* className, const char* oldName, const char* newName);
// The old names of (typeName, newName) in the global registry, or null.
const SerializedFieldRenames::OldNames* FindSerializedFieldRenames(const char* typeName, const char* newName);
