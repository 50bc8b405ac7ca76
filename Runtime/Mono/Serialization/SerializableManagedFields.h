// Which fields of a managed class serialize, in which order and as which kind: the field rules (with the
// depth-limit warning), the nested-class conditions and the type-entry lookup (with the 64-bit enum error).
// They run only while a class's command lists are built (ManagedTransferCommands.cpp), never per object.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

struct EngineManagedClasses;

// Runtime type kinds the rules tell apart.
enum ManagedTypeKind : int32_t
{
    kManagedTypeKindInt64 = 10,
    kManagedTypeKindUInt64 = 11,
    kManagedTypeKindValueType = 17,
    kManagedTypeKindClass = 18,
    kManagedTypeKindArray = 20,
    kManagedTypeKindGenericInstance = 21,
    kManagedTypeKindObject = 28,
    kManagedTypeKindSingleDimensionArray = 29,
};

// "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of
// your serialized classes.\n\nSerialization hierarchy:\n%s"
extern const char* const kSerializationDepthLimitFormat;
inline constexpr int32_t kSerializationDepthLimit = 7;

// One field while a list is built; lives on the stack of the walk.
struct SerializableFieldInfo
{
    ManagedField* field = nullptr;
    ManagedClass* fieldClass = nullptr;
    ManagedType* fieldType = nullptr;
    int32_t typeKind = 0;
    uint32_t attributes = 0;
    const char* name = nullptr;
    ManagedBackEndKey key;
    int32_t depth = 0;
    EngineManagedClasses* engineClasses = nullptr;
    const SerializableFieldInfo* enclosing = nullptr;

    // Fills the record from the field and the walk context, then answers IsSerializableManagedField.
    bool Init(const SerializableFieldInfo* enclosingInfo, ManagedField* managedField, ManagedClass* walked,
              ManagedBackEndKey listKey, int32_t listDepth, EngineManagedClasses* classes, bool& warned);
};

// The field rules, in order; may log the depth warning once per list (warned).
bool IsSerializableManagedField(bool& warned, ManagedClass* walked, int32_t depth, const SerializableFieldInfo& info,
                                EngineManagedClasses* engineClasses);
// The type entry of klass (enums by their underlying type; engine objects by the reference entry); null when
// there is none. A 64-bit enum logs the unsupported-enum error with field's name and declaring class.
const ManagedTypeEntry* FindManagedTypeEntry(const ManagedBackEnd& backEnd, ManagedClass* klass, ManagedField* field,
                                             ManagedClass* engineObjectClass);
// Serializable, concrete, not an interface, not from corlib, from an assembly the MonoManager loaded.
bool IsSerializableNestedClass(ManagedClass* klass);
// The walk of base classes stops here: null, MonoBehaviour, ScriptableObject, Object, or corlib's Dictionary`2.
bool StopsBaseClassWalk(ManagedClass* base, EngineManagedClasses* engineClasses);
bool IsCorlibClassNamed(ManagedClass* klass, const char* name);
// The element class of an array type, or of a List`1's backing array; null for other classes.
ManagedClass* GetManagedListElementClass(ManagedClass* listClass);
int32_t GetManagedClassTypeKind(ManagedClass* klass);
