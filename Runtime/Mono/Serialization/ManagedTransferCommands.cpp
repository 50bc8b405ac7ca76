// The back-end registry and type tables, the per-class command tables with their publication, the walk that
// builds a list from the field rules, and the runner.
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"
#include "Runtime/Mono/Serialization/PPtrRemapManagedFields.h"
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/SerializableManagedFields.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
// The registered descriptors are freed with the registry at the latest, also where no clean-up pass runs.
struct ManagedBackEndRegistry
{
    dynamic_array<ManagedBackEnd*> backEnds{kMemSerialization};
    ~ManagedBackEndRegistry() { ClearManagedBackEnds(); }
};

dynamic_array<ManagedBackEnd*>& Registry()
{
    static ManagedBackEndRegistry s_Registry;
    return s_Registry.backEnds;
}

// Ordered by the filler's identity; changed on the main thread only (module registration and clean-up).
dynamic_array<ClassCommandTableFiller>& Fillers()
{
    static dynamic_array<ClassCommandTableFiller> s_Fillers(kMemSerialization);
    return s_Fillers;
}

void CleanupManagedBackEnds(void*)
{
    ClearManagedBackEnds();
    Fillers().FreeStorage();
}

RegisterRuntimeInitializeAndCleanup s_ManagedBackEndsCleanup(nullptr, &CleanupManagedBackEnds);

struct RowDeclaration
{
    ManagedClass* (*klass)();
    uint32_t metaFlags;
    uint8_t mayHoldReferences;
};

ManagedClass* EngineClass(EngineManagedClassIndex index)
{
    return GetEngineManagedClasses()->GetClass(index);
}

template <EngineManagedClassIndex kIndex>
ManagedClass* EngineRow()
{
    return EngineClass(kIndex);
}

template <ManagedClass* CorlibManagedClasses::*kMember>
ManagedClass* CorlibRow()
{
    return GetCorlibManagedClasses().*kMember;
}

ManagedClass* GUIStyleRow()
{
    IMGUIModuleInterface* gui = GetIMGUIModuleInterface();
    return gui != nullptr ? gui->GetGUIStyleClass() : nullptr;
}

const RowDeclaration kRows[kManagedTypeRowCount] = {
    {&CorlibRow<&CorlibManagedClasses::int32>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::boolean>, kFieldMetaBooleanInInteger, 0},
    {&CorlibRow<&CorlibManagedClasses::single>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::string>, 0, 0},
    {&EngineRow<kEngineClass_Vector3>, 0, 0},
    {&EngineRow<kEngineClass_Vector3Int>, 0, 0},
    {&EngineRow<kEngineClass_Vector2>, 0, 0},
    {&EngineRow<kEngineClass_Vector2Int>, 0, 0},
    {&EngineRow<kEngineClass_Quaternion>, 0, 0},
    {&EngineRow<kEngineClass_Color>, 0, 0},
    {&EngineRow<kEngineClass_Bounds>, 0, 0},
    {&EngineRow<kEngineClass_BoundsInt>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::byte>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::int16>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::int64>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::charClass>, kFieldMetaChar, 0},
    {&EngineRow<kEngineClass_Vector4>, 0, 0},
    {&EngineRow<kEngineClass_Rect>, 0, 0},
    {&EngineRow<kEngineClass_RectInt>, 0, 0},
    {&EngineRow<kEngineClass_Matrix4x4>, 0, 0},
    {&EngineRow<kEngineClass_Color32>, 0, 0},
    {&EngineRow<kEngineClass_LayerMask>, 0, 0},
    {&EngineRow<kEngineClass_PropertyName>, 0, 0},
    {&EngineRow<kEngineClass_AnimationCurve>, 0, 0},
    {&EngineRow<kEngineClass_Gradient>, 0, 0},
    {&EngineRow<kEngineClass_RectOffset>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::sByte>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::uInt16>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::uInt32>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::uInt64>, 0, 0},
    {&CorlibRow<&CorlibManagedClasses::doubleClass>, 0, 0},
    {&GUIStyleRow, 0, 1},
};

// The commands of one class, appended to a list; the warned flag is the list's.
class CommandListBuilder
{
public:
    CommandListBuilder(ManagedClass* klass, EngineManagedClasses* engineClasses, int32_t depth, ManagedBackEndKey key,
                       ManagedBackEnd* backEnd)
        : m_Class(klass), m_EngineClasses(engineClasses), m_Depth(depth), m_Key(key), m_BackEnd(backEnd)
    {
    }

    void WalkClass(TransferCommandList& list, bool isBaseWalk, const SerializableFieldInfo* enclosing) const
    {
        if (!isBaseWalk)
            AppendCallbackMethodCommand(list, false);
        ManagedClass* base = GetManagedClassParent(m_Class);
        if (!StopsBaseClassWalk(base, m_EngineClasses))
            CommandListBuilder(base, m_EngineClasses, m_Depth, m_Key, m_BackEnd).WalkClass(list, true, nullptr);
        dynamic_array<ManagedField*> fields(kMemTempAlloc);
        GetManagedClassFields(m_Class, fields);
        for (ManagedField* field : fields)
        {
            SerializableFieldInfo info;
            if (info.Init(enclosing, field, m_Class, m_Key, m_Depth, m_EngineClasses, list.warned))
                AppendFieldCommands(list, info);
        }
        if (!isBaseWalk)
            AppendCallbackMethodCommand(list, true);
    }

private:
    bool ReferencesOnly() const { return m_Key.referencesOnly != 0; }
    ManagedClass* EngineObjectClass() const
    {
        return m_EngineClasses != nullptr ? m_EngineClasses->GetClass(kEngineClass_Object) : nullptr;
    }

    // The override is found by name through the class and its bases (an explicit implementation first): no
    // probe instance is created, so no finalizer ever runs on an object that no constructor set up.
    static ManagedMethod* FindCallbackOverride(ManagedClass* klass, const char* name, const char* explicitName)
    {
        for (ManagedClass* current = klass; current != nullptr; current = GetManagedClassParent(current))
        {
            for (const char* candidate : {explicitName, name})
            {
                if (ManagedMethod* method = FindManagedMethodWithSignature(
                        current, candidate, 0, kManagedMethodInstanceOnly | kManagedMethodNoBaseClasses, nullptr))
                    return method;
            }
        }
        return nullptr;
    }

    void AppendCallbackMethodCommand(TransferCommandList& list, bool afterDeserialize) const
    {
        if (m_EngineClasses == nullptr)
            return;
        ManagedClass* receiver = m_EngineClasses->GetClass(kEngineClass_ISerializationCallbackReceiver);
        if (receiver == nullptr || !IsManagedSubclassOf(m_Class, receiver))
            return;
        ManagedMethod* method =
            afterDeserialize
                ? FindCallbackOverride(m_Class, "OnAfterDeserialize",
                                       "TolvoEngine.ISerializationCallbackReceiver.OnAfterDeserialize")
                : FindCallbackOverride(m_Class, "OnBeforeSerialize",
                                       "TolvoEngine.ISerializationCallbackReceiver.OnBeforeSerialize");
        if (method == nullptr)
            return;
        TransferCommand command;
        command.function = m_BackEnd->invokeCallbackMethod;
        command.method = method;
        command.isBeforeSerialize = !afterDeserialize;
        command.isAfterDeserialize = afterDeserialize;
        list.commands.push_back(command);
    }

    TransferCommand FieldCommand(const SerializableFieldInfo& info) const
    {
        TransferCommand command;
        command.field = info.field;
        command.fieldName = info.name;
        command.typeName = GetManagedClassName(info.fieldClass);
        command.declaredClass = info.fieldClass;
        command.declaredTypeKind = info.typeKind;
        command.offset = GetManagedFieldOffset(info.field);
        command.valueClass = info.fieldClass;
        command.valueTypeKind = info.typeKind;
        command.declaredIsValueType = IsManagedClassValueType(info.fieldClass);
        return command;
    }

    // The element class walked at depth + 1 with the field as enclosing info, into a list of its own.
    TransferCommandList WalkNested(TransferCommandList& list, ManagedClass* klass,
                                   const SerializableFieldInfo& info) const
    {
        TransferCommandList nested;
        nested.warned = list.warned;
        CommandListBuilder(klass, m_EngineClasses, m_Depth + 1, m_Key, m_BackEnd).WalkClass(nested, false, &info);
        list.warned = list.warned || nested.warned;
        return nested;
    }

    static void AppendNested(TransferCommandList& list, TransferCommand command, const TransferCommandList& nested)
    {
        command.nestedCount = static_cast<int32_t>(nested.commands.size());
        list.commands.push_back(command);
        for (const TransferCommand& element : nested.commands)
            list.commands.push_back(element);
    }

    void AppendArrayCommands(TransferCommandList& list, const SerializableFieldInfo& info) const
    {
        ManagedClass* elementClass = info.typeKind == kManagedTypeKindSingleDimensionArray
                                         ? GetManagedTypeClassOrElementClass(info.fieldType)
                                         : GetManagedListElementClass(info.fieldClass);
        if (elementClass == nullptr)
            return;
        TransferCommand command = FieldCommand(info);
        command.function = m_BackEnd->transferArrayField;
        command.valueClass = elementClass;
        command.valueTypeKind = GetManagedClassTypeKind(elementClass);
        if (const ManagedTypeEntry* entry =
                FindManagedTypeEntry(*m_BackEnd, elementClass, info.field, EngineObjectClass()))
        {
            if (entry->transferArrayElements != nullptr)
            {
                if (ReferencesOnly() && entry->mayHoldReferences == 0)
                    return;
                command.elementFunction = entry->transferArrayElements;
                command.metaFlags = entry->metaFlags;
                list.commands.push_back(command);
                return;
            }
        }
        if ((command.valueTypeKind != kManagedTypeKindValueType && command.valueTypeKind != kManagedTypeKindClass) ||
            !IsSerializableNestedClass(elementClass))
            return;
        const TransferCommandList nested = WalkNested(list, elementClass, info);
        if (ReferencesOnly() && nested.commands.empty())
            return;
        command.elementFunction = m_BackEnd->nestedEntry.transferArrayElements;
        command.elementTypeName = GetManagedClassName(elementClass);
        command.metaFlags = 0;
        AppendNested(list, command, nested);
    }

    bool AppendFixedBufferCommand(TransferCommandList& list, const SerializableFieldInfo& info) const
    {
        ManagedClass* fixedBuffer = GetCorlibManagedClasses().fixedBufferAttribute;
        if (info.enclosing == nullptr || fixedBuffer == nullptr ||
            !ManagedFieldHasAttribute(m_Class, info.field, fixedBuffer))
            return false;
        ManagedField* elementField = GetManagedClassFieldByName(info.fieldClass, "FixedElementField");
        ManagedClass* elementClass = elementField != nullptr ? GetManagedFieldTypeClass(elementField) : nullptr;
        for (const ManagedTypeEntry& entry : m_BackEnd->entries)
        {
            if (entry.klass == elementClass && entry.transferFixedBuffer != nullptr)
            {
                TransferCommand command = FieldCommand(info);
                command.function = entry.transferFixedBuffer;
                command.valueClass = elementClass;
                command.valueTypeKind = GetManagedClassTypeKind(elementClass);
                command.metaFlags = entry.metaFlags | kFieldMetaFixedBuffer;
                list.commands.push_back(command);
                break;
            }
        }
        return true;
    }

    void AppendFieldCommands(TransferCommandList& list, const SerializableFieldInfo& info) const
    {
        if (info.typeKind == kManagedTypeKindSingleDimensionArray || IsGenericListClass(info.fieldClass))
        {
            AppendArrayCommands(list, info);
            return;
        }
        if (info.typeKind == kManagedTypeKindValueType && AppendFixedBufferCommand(list, info))
            return;
        if (const ManagedTypeEntry* entry = FindManagedTypeEntry(*m_BackEnd, info.fieldClass, info.field,
                                                                 EngineObjectClass()))
        {
            if (entry->transferValue != nullptr)
            {
                if (ReferencesOnly() && entry->mayHoldReferences == 0)
                    return;
                TransferCommand command = FieldCommand(info);
                command.function = entry->transferValue;
                command.metaFlags = entry->metaFlags;
                list.commands.push_back(command);
                return;
            }
        }
        const bool exposedReference =
            info.typeKind == kManagedTypeKindGenericInstance && m_EngineClasses != nullptr &&
            m_EngineClasses->GetClass(kEngineClass_ExposedReference_1) != nullptr &&
            std::strcmp(GetManagedClassName(info.fieldClass),
                        GetManagedClassName(m_EngineClasses->GetClass(kEngineClass_ExposedReference_1))) == 0;
        if (info.typeKind != kManagedTypeKindValueType && info.typeKind != kManagedTypeKindClass && !exposedReference)
            return;
        if (!IsSerializableNestedClass(info.fieldClass))
            return;
        const TransferCommandList nested = WalkNested(list, info.fieldClass, info);
        if (ReferencesOnly() && nested.commands.empty())
            return;
        TransferCommand command = FieldCommand(info);
        command.function = m_BackEnd->nestedEntry.transferValue;
        command.metaFlags = 0;
        AppendNested(list, command, nested);
    }

    ManagedClass* m_Class;
    EngineManagedClasses* m_EngineClasses;
    int32_t m_Depth;
    ManagedBackEndKey m_Key;
    ManagedBackEnd* m_BackEnd;
};

const ManagedBackEndKey kBuiltinKeys[] = {{kManagedBackEndBinaryRead, 0},
                                          {kManagedBackEndBinaryWrite, 0},
                                          {kManagedBackEndTypeTreeBuild, 0},
                                          {kManagedBackEndPPtrRemap, 1},
                                          {kManagedBackEndConvertingRead, 0}};
} // namespace

ManagedBackEnd::ManagedBackEnd() : entries(kMemSerialization) {}

TransferCommandList::TransferCommandList() : commands(kMemDynamicArray) {}

void FillManagedBackEnd(ManagedBackEnd& backEnd, const ManagedBackEndFunctions& functions)
{
    backEnd.entries.clear();
    for (int32_t row = 0; row < kManagedTypeRowCount; ++row)
    {
        if (row == kManagedRowGUIStyle && GetIMGUIModuleInterface() == nullptr)
            continue;
        ManagedTypeEntry entry;
        entry.klass = kRows[row].klass();
        entry.transferValue = functions.rows[row].transferValue;
        entry.transferArrayElements = functions.rows[row].transferArrayElements;
        entry.transferFixedBuffer = functions.rows[row].transferFixedBuffer;
        entry.metaFlags = kRows[row].metaFlags;
        entry.mayHoldReferences = kRows[row].mayHoldReferences;
        backEnd.entries.push_back(entry);
    }
    backEnd.invokeCallbackMethod = functions.invokeCallbackMethod;
    backEnd.transferArrayField = functions.transferArrayField;
    backEnd.nestedEntry = ManagedTypeEntry();
    backEnd.nestedEntry.transferValue = functions.transferNestedObject;
    backEnd.nestedEntry.transferArrayElements = functions.transferNestedArrayElements;
    backEnd.referenceEntry = ManagedTypeEntry();
    backEnd.referenceEntry.klass = EngineClass(kEngineClass_Object);
    backEnd.referenceEntry.transferValue = functions.transferObjectReference;
    backEnd.referenceEntry.transferArrayElements = functions.transferObjectReferenceArrayElements;
    backEnd.referenceEntry.mayHoldReferences = 1;
}

ManagedBackEnd* CreateManagedBackEnd()
{
    void* memory = NewWithLabel(sizeof(ManagedBackEnd), kMemSerialization, 16, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) ManagedBackEnd() : nullptr;
}

void RegisterBuiltinManagedBackEnds()
{
    typedef void (*FillFunction)(ManagedBackEnd&);
    const struct
    {
        uint8_t id;
        FillFunction fill;
    } kBuiltins[] = {{kManagedBackEndBinaryRead, &FillBinaryReadBackEnd},
                     {kManagedBackEndSwappedBinaryRead, &FillSwappedBinaryReadBackEnd},
                     {kManagedBackEndBinaryWrite, &FillBinaryWriteBackEnd},
                     {kManagedBackEndTypeTreeBuild, &FillTypeTreeBuildBackEnd},
                     {kManagedBackEndPPtrRemap, &FillPPtrRemapBackEnd},
                     {kManagedBackEndConvertingRead, &FillConvertingReadBackEnd}};
    for (const auto& builtin : kBuiltins)
    {
        if (builtin.fill == nullptr)
            continue;
        ManagedBackEnd* backEnd = CreateManagedBackEnd();
        if (backEnd == nullptr)
            continue;
        builtin.fill(*backEnd);
        RegisterManagedBackEnd(builtin.id, backEnd);
    }
}

void RegisterManagedBackEnd(uint8_t id, ManagedBackEnd* backEnd)
{
    dynamic_array<ManagedBackEnd*>& registry = Registry();
    if (id >= registry.size())
    {
        const size_t previous = registry.size();
        registry.resize_uninitialized(static_cast<size_t>(id) + 1);
        for (size_t i = previous; i < registry.size(); ++i)
            registry[i] = nullptr;
    }
    registry[id] = backEnd;
}

ManagedBackEnd* GetManagedBackEnd(ManagedBackEndKey key)
{
    const dynamic_array<ManagedBackEnd*>& registry = Registry();
    return key.id < registry.size() ? registry[key.id] : nullptr;
}

void ClearManagedBackEnds()
{
    dynamic_array<ManagedBackEnd*>& registry = Registry();
    for (ManagedBackEnd* backEnd : registry)
        TOLVO_DELETE(backEnd, kMemSerialization);
    registry.FreeStorage();
}

void RegisterClassCommandTableFiller(ClassCommandTableFiller filler)
{
    dynamic_array<ClassCommandTableFiller>& fillers = Fillers();
    auto less = [](ClassCommandTableFiller a, ClassCommandTableFiller b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    };
    auto at = std::lower_bound(fillers.begin(), fillers.end(), filler, less);
    if (at != fillers.end() && *at == filler)
        return;
    fillers.insert(at, filler);
}

void UnregisterClassCommandTableFiller(ClassCommandTableFiller filler)
{
    dynamic_array<ClassCommandTableFiller>& fillers = Fillers();
    auto at = std::find(fillers.begin(), fillers.end(), filler);
    if (at != fillers.end())
        fillers.erase(at);
}

void BuildTransferCommandList(ManagedBackEnd* backEnd, ManagedBackEndKey key, ManagedClass* klass,
                              TransferCommandList& list)
{
    if (backEnd == nullptr || klass == nullptr)
        return;
    CommandListBuilder(klass, GetEngineManagedClasses(), 0, key, backEnd).WalkClass(list, false, nullptr);
}

bool BuildClassCommandSlot(ManagedBackEnd* backEnd, ManagedBackEndKey key, ManagedClass* klass,
                           ClassTransferCommands& table, bool& warned)
{
    // A tenth slot is refused; its key then runs on a temporary list.
    if (backEnd == nullptr || table.count >= kClassTransferCommandSlots)
        return false;
    ClassTransferCommands::Slot& slot = table.slots[table.count];
    slot.list.warned = warned;
    BuildTransferCommandList(backEnd, key, klass, slot.list);
    slot.key = key;
    ++table.count;
    warned = warned || slot.list.warned;
    return true;
}

bool BuildClassCommandSlotForKey(ManagedBackEndKey key, ManagedClass* klass, ClassTransferCommands& table,
                                 bool& warned)
{
    return BuildClassCommandSlot(GetManagedBackEnd(key), key, klass, table, warned);
}

ClassTransferCommands* CreateClassTransferCommands(ManagedClass* klass, bool& warned)
{
    void* memory = NewWithLabel(sizeof(ClassTransferCommands), kMemMono, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    ClassTransferCommands* table = new (memory) ClassTransferCommands();
    for (const ManagedBackEndKey& key : kBuiltinKeys)
        BuildClassCommandSlotForKey(key, klass, *table, warned);
    // A copy: a filler may not change the set while it runs.
    dynamic_array<ClassCommandTableFiller> fillers(Fillers());
    for (ClassCommandTableFiller filler : fillers)
        filler(klass, *table, warned);
    return table;
}

void DestroyClassTransferCommands(ClassTransferCommands* table)
{
    TOLVO_DELETE(table, kMemMono);
}

TransferCommandList* GetClassTransferCommandList(MonoScriptCache* cache, ManagedBackEndKey key, bool& warned)
{
    if (cache == nullptr)
        return nullptr;
    ClassTransferCommands* table = cache->transferCommands.load(std::memory_order_acquire);
    if (table == nullptr)
    {
        ClassTransferCommands* built = CreateClassTransferCommands(cache->klass, warned);
        if (built == nullptr)
            return nullptr;
        ClassTransferCommands* expected = nullptr;
        if (cache->transferCommands.compare_exchange_strong(expected, built, std::memory_order_acq_rel,
                                                            std::memory_order_acquire))
        {
            table = built;
        }
        else
        {
            DestroyClassTransferCommands(built);
            table = expected;
        }
    }
    for (int32_t i = 0; i < table->count; ++i)
    {
        if (table->slots[i].key == key)
            return &table->slots[i].list;
    }
    return nullptr;
}

void RunTransferCommands(const TransferCommandList& list, void* transfer, ManagedObject* instance, ManagedClass* klass)
{
    TransferCommandCursor cursor;
    cursor.begin = list.commands.begin();
    cursor.next = cursor.begin;
    cursor.end = list.commands.end();
    cursor.count = static_cast<int32_t>(list.commands.size());
    RunNestedTransferCommands(cursor, transfer, ManagedFieldOwner{1, instance, klass, -1});
}

void TransferManagedFieldsWithKey(ManagedBackEndKey key, void* transfer, ManagedObject* instance, ManagedClass* klass,
                                  MonoScriptCache* cache)
{
    bool warned = false;
    if (const TransferCommandList* list = GetClassTransferCommandList(cache, key, warned))
    {
        RunTransferCommands(*list, transfer, instance, klass);
        return;
    }
    TransferCommandList temporary;
    temporary.warned = warned;
    BuildTransferCommandList(GetManagedBackEnd(key), key, klass, temporary);
    RunTransferCommands(temporary, transfer, instance, klass);
}
