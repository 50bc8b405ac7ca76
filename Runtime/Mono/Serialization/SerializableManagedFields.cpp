// The serializable-field rules, the nested-class conditions, the type-entry lookup and the depth warning.
#include "Runtime/Mono/Serialization/SerializableManagedFields.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Thread.h"

const char* const kSerializationDepthLimitFormat =
    "Serialization depth limit %i exceeded at '%s'. There may be an object composition cycle in one or more of your "
    "serialized classes.\n\nSerialization hierarchy:\n%s";

namespace
{
constexpr uint32_t kFieldAccessMask = 0x7;
constexpr uint32_t kFieldAccessPublic = 0x6;
constexpr uint32_t kFieldStatic = 0x10;
constexpr uint32_t kFieldInitOnly = 0x20;
constexpr uint32_t kFieldNotSerialized = 0x80;
constexpr uint32_t kTypeSerializable = 0x2000;

ManagedClass* EngineClass(EngineManagedClasses* classes, EngineManagedClassIndex index)
{
    return classes != nullptr ? classes->GetClass(index) : nullptr;
}

CoreString QualifiedFieldName(const SerializableFieldInfo& info)
{
    ManagedClass* declaring = GetManagedFieldParentClass(info.field);
    const char* nameSpace = GetManagedClassNamespace(declaring);
    if (nameSpace != nullptr && nameSpace[0] != '\0')
        return Format("%s::%s.%s", nameSpace, GetManagedClassName(declaring), info.name);
    return Format("%s.%s", GetManagedClassName(declaring), info.name);
}

void LogDepthLimitWarning(const SerializableFieldInfo& offending)
{
    CoreString hierarchy;
    int32_t number = kSerializationDepthLimit + 1;
    for (const SerializableFieldInfo* info = &offending; info != nullptr; info = info->enclosing)
        hierarchy += Format("%i: %s\n", number--, QualifiedFieldName(*info).c_str());
    int32_t context = 0;
    if (Thread::CurrentThreadIsMainThread())
    {
        if (MonoManager* manager = GetMonoManagerOrNull())
        {
            ManagedClass* declaring = GetManagedFieldParentClass(offending.field);
            if (MonoScript* script = manager->GetScriptList().FindByClass(declaring))
                context = script->GetInstanceID();
        }
    }
    const CoreString message = Format(kSerializationDepthLimitFormat, kSerializationDepthLimit,
                                      QualifiedFieldName(offending).c_str(), hierarchy.c_str());
    ReportLogMessage(message.c_str(), kLogModeWarning, "", 0, context);
}
} // namespace

int32_t GetManagedClassTypeKind(ManagedClass* klass)
{
    return klass != nullptr ? GetManagedTypeKind(GetManagedClassType(klass)) : 0;
}

bool IsCorlibClassNamed(ManagedClass* klass, const char* name)
{
    return klass != nullptr && std::strcmp(GetManagedClassName(klass), name) == 0 &&
           GetManagedClassImage(klass) == GetCorlibImage();
}

ManagedClass* GetManagedListElementClass(ManagedClass* listClass)
{
    ManagedField* items = GetListItemsField(listClass);
    return items != nullptr ? GetManagedTypeClassOrElementClass(GetManagedFieldType(items)) : nullptr;
}

bool StopsBaseClassWalk(ManagedClass* base, EngineManagedClasses* engineClasses)
{
    return base == nullptr || base == EngineClass(engineClasses, kEngineClass_MonoBehaviour) ||
           base == EngineClass(engineClasses, kEngineClass_ScriptableObject) ||
           base == EngineClass(engineClasses, kEngineClass_Object) || IsCorlibClassNamed(base, "Dictionary`2");
}

bool IsSerializableNestedClass(ManagedClass* klass)
{
    if (klass == nullptr || (GetManagedClassFlags(klass) & kTypeSerializable) == 0)
        return false;
    if (IsManagedClassAbstract(klass) || IsManagedClassInterface(klass))
        return false;
    ManagedImage* image = GetManagedClassImage(klass);
    if (image == GetCorlibImage())
        return false;
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr && manager->GetAssemblyIndex(image) != -1;
}

bool IsSerializableManagedField(bool& warned, ManagedClass* walked, int32_t depth, const SerializableFieldInfo& info,
                                EngineManagedClasses* engineClasses)
{
    if ((info.attributes & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    if (IsCorlibClassNamed(info.fieldClass, "Dictionary`2"))
        return false;
    if (info.typeKind == kManagedTypeKindClass)
    {
        ManagedClass* multicastDelegate = GetCorlibManagedClasses().multicastDelegate;
        if (multicastDelegate != nullptr && IsManagedSubclassOf(info.fieldClass, multicastDelegate))
            return false;
        ManagedClass* declaring = GetManagedFieldParentClass(info.field);
        ManagedClass* engineObject = EngineClass(engineClasses, kEngineClass_Object);
        if (info.fieldClass == declaring && (engineObject == nullptr || !IsManagedSubclassOf(declaring, engineObject)))
            return false;
    }
    if (depth > kSerializationDepthLimit &&
        (info.typeKind == kManagedTypeKindClass || info.typeKind == kManagedTypeKindSingleDimensionArray ||
         IsGenericListClass(info.fieldClass)))
    {
        if (!warned)
        {
            LogDepthLimitWarning(info);
            warned = true;
        }
        return false;
    }
    if (std::strchr(info.name, '.') != nullptr)
        return false;
    if ((info.attributes & kFieldAccessMask) == kFieldAccessPublic)
        return true;
    ManagedClass* privateVariables = EngineClass(engineClasses, kEngineClass_SerializePrivateVariables);
    if (privateVariables != nullptr && ManagedClassHasAttribute(walked, privateVariables))
        return true;
    ManagedClass* serializeField = EngineClass(engineClasses, kEngineClass_SerializeField);
    return serializeField != nullptr && ManagedFieldHasAttribute(walked, info.field, serializeField);
}

bool SerializableFieldInfo::Init(const SerializableFieldInfo* enclosingInfo, ManagedField* managedField,
                                 ManagedClass* walked, ManagedBackEndKey listKey, int32_t listDepth,
                                 EngineManagedClasses* classes, bool& warned)
{
    field = managedField;
    fieldType = GetManagedFieldType(managedField);
    fieldClass = GetManagedClassFromType(fieldType);
    typeKind = GetManagedTypeKind(fieldType);
    attributes = GetManagedFieldFlags(managedField);
    name = GetManagedFieldName(managedField);
    key = listKey;
    depth = listDepth;
    engineClasses = classes;
    enclosing = enclosingInfo;
    return IsSerializableManagedField(warned, walked, listDepth, *this, classes);
}

const ManagedTypeEntry* FindManagedTypeEntry(const ManagedBackEnd& backEnd, ManagedClass* klass, ManagedField* field,
                                             ManagedClass* engineObjectClass)
{
    if (klass == nullptr)
        return nullptr;
    ManagedClass* lookup = klass;
    if (IsManagedClassEnum(klass))
    {
        ManagedType* base = GetManagedEnumBaseType(klass);
        const int32_t baseKind = GetManagedTypeKind(base);
        if (baseKind == kManagedTypeKindInt64 || baseKind == kManagedTypeKindUInt64)
        {
            const CoreString enumName = GetManagedTypeName(GetManagedClassType(klass));
            const CoreString message = Format(
                kUnsupportedEnumFieldFormat, enumName.c_str(), field != nullptr ? GetManagedFieldName(field) : "",
                field != nullptr ? GetManagedClassName(GetManagedFieldParentClass(field)) : "");
            ReportLogMessage(message.c_str(), kLogModeError);
            return nullptr;
        }
        lookup = GetManagedClassFromType(base);
    }
    for (const ManagedTypeEntry& entry : backEnd.entries)
    {
        if (entry.klass == lookup)
            return &entry;
    }
    if (engineObjectClass != nullptr && GetManagedClassTypeKind(lookup) == kManagedTypeKindClass &&
        IsManagedSubclassOf(lookup, engineObjectClass))
        return &backEnd.referenceEntry;
    return nullptr;
}
