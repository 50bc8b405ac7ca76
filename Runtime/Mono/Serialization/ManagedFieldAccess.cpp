// Field addressing, List backing arrays, nested objects, element cursors and the GUIStyle hook.
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"

#include <cstring>

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/SerializableManagedFields.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"

namespace
{
char* Bytes(ManagedObject* object)
{
    return reinterpret_cast<char*>(object);
}
} // namespace

void* GetManagedFieldAddress(const ManagedFieldOwner& owner, int32_t fieldOffset)
{
    if (owner.isObject)
        return Bytes(owner.instance) + fieldOffset;
    return Bytes(owner.instance) + owner.offset + fieldOffset - GetManagedLayouts().objectHeaderSize;
}

ManagedObject* LoadManagedFieldObject(const ManagedFieldOwner& owner, int32_t fieldOffset)
{
    ManagedObject* object = nullptr;
    std::memcpy(&object, GetManagedFieldAddress(owner, fieldOffset), sizeof(object));
    return object;
}

void StoreManagedFieldObject(const ManagedFieldOwner& owner, int32_t fieldOffset, ManagedObject* object)
{
    std::memcpy(GetManagedFieldAddress(owner, fieldOffset), &object, sizeof(object));
}

ManagedObject* CreateConstructedManagedObject(ManagedClass* klass)
{
    ManagedObject* object = klass != nullptr ? CreateManagedObject(klass) : nullptr;
    RunDefaultConstructor(object);
    return object;
}

ManagedFieldOwner GetOrCreateNestedObject(const ManagedFieldOwner& owner, int32_t fieldOffset, ManagedClass* fieldClass,
                                          bool create)
{
    if (owner.instance == nullptr)
        return ManagedFieldOwner{1, nullptr, nullptr, -1};
    ManagedObject* object = LoadManagedFieldObject(owner, fieldOffset);
    if (object == nullptr)
    {
        object = CreateConstructedManagedObject(fieldClass);
        if (create)
            StoreManagedFieldObject(owner, fieldOffset, object);
    }
    return ManagedFieldOwner{1, object, fieldClass, -1};
}

ManagedFieldOwner GetNestedFieldOwner(const TransferCommand& command, const ManagedTransferState& state)
{
    if (state.instance == nullptr)
    {
        ManagedObject* value = command.declaredIsValueType ? CreateManagedObject(command.declaredClass) : nullptr;
        return ManagedFieldOwner{1, value, command.declaredClass, -1};
    }
    if (command.declaredIsValueType)
    {
        int32_t offset = command.offset;
        if (!state.isObject)
            offset += state.offset - GetManagedLayouts().objectHeaderSize;
        return ManagedFieldOwner{0, state.instance, command.declaredClass, offset};
    }
    return GetOrCreateNestedObject(state.GetOwner(), command.offset, command.declaredClass, true);
}

void ManagedArrayFieldAccessor::Init(const ManagedTransferState& state, const TransferCommand& command)
{
    m_ElementClass = command.valueClass;
    // Array commands are of single-dimension arrays or of List`1 (a generic instance): no name test per object.
    m_IsList = command.declaredTypeKind != kManagedTypeKindSingleDimensionArray;
    if (!m_IsList)
    {
        m_Owner = state.GetOwner();
        m_ItemsOffset = command.offset;
        return;
    }
    m_ListOwner = state.GetOwner();
    m_ListFieldOffset = command.offset;
    m_Owner = GetOrCreateNestedObject(m_ListOwner, command.offset, command.declaredClass, false);
    m_ItemsOffset = GetManagedLayouts().listItemsOffset;
}

ManagedArrayRef ManagedArrayFieldAccessor::Read() const
{
    ManagedArrayRef ref;
    if (m_Owner.instance == nullptr)
        return ref;
    ref.array = ManagedHandleCast<ManagedArray>(LoadManagedFieldObject(m_Owner, m_ItemsOffset));
    if (ref.array == nullptr)
        return ref;
    if (m_IsList)
        std::memcpy(&ref.length, Bytes(m_Owner.instance) + GetManagedLayouts().listSizeOffset, sizeof(int32_t));
    else
        ref.length = static_cast<int32_t>(GetManagedArrayLength(ref.array));
    return ref;
}

void ManagedArrayFieldAccessor::Write(const ManagedArrayRef& ref) const
{
    if (m_Owner.instance == nullptr)
        return;
    StoreManagedFieldObject(m_Owner, m_ItemsOffset, AsManagedObject(ref.array));
    if (!m_IsList)
        return;
    const ManagedLayouts& layouts = GetManagedLayouts();
    std::memcpy(Bytes(m_Owner.instance) + layouts.listSizeOffset, &ref.length, sizeof(int32_t));
    // Enumerators taken before the read see the change.
    int32_t version = 0;
    std::memcpy(&version, Bytes(m_Owner.instance) + layouts.listVersionOffset, sizeof(int32_t));
    ++version;
    std::memcpy(Bytes(m_Owner.instance) + layouts.listVersionOffset, &version, sizeof(int32_t));
    StoreManagedFieldObject(m_ListOwner, m_ListFieldOffset, m_Owner.instance);
}

void RunArrayFieldCommand(const TransferCommand& command, ManagedTransferState& state, bool writeBack)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(state, command);
    ManagedArrayRef ref;
    if (state.instance != nullptr)
        ref = accessor.Read();
    ManagedArrayElementsArgs args;
    args.state = state;
    args.arrayRef = &ref;
    command.elementFunction(command, args);
    if (writeBack && ref.length != -1)
        accessor.Write(ref);
}

void ManagedArrayElementCursor::Init(ManagedArrayRef* ref, ManagedClass* klass, const TransferCommand& command)
{
    arrayRef = ref;
    elementClass = klass;
    elementsAreValues = IsManagedClassValueType(klass);
    elementSize = GetManagedClassArrayElementSize(klass);
    index = 0;
    subCursor.begin = &command + 1;
    subCursor.next = subCursor.begin;
    subCursor.end = subCursor.begin + command.nestedCount;
    subCursor.count = command.nestedCount;
}

void ManagedArrayElementCursor::Select()
{
    subCursor.next = subCursor.begin;
    ManagedObject* array = AsManagedObject(arrayRef->array);
    if (elementsAreValues)
    {
        elementState = ManagedFieldOwner{0, array, elementClass,
                                         GetManagedLayouts().arrayDataOffset + index * elementSize};
        return;
    }
    ManagedObject* element = GetManagedArrayObjectElement(arrayRef->array, static_cast<uint32_t>(index));
    if (element == nullptr)
    {
        element = CreateConstructedManagedObject(elementClass);
        SetManagedArrayObjectElement(arrayRef->array, static_cast<uint32_t>(index), element);
    }
    elementState = ManagedFieldOwner{1, element, elementClass, -1};
}

void RunNestedArrayElementCommands(const TransferCommand& command, ManagedArrayRef* ref, int32_t count,
                                   void* transfer)
{
    if (count <= 0 || ref->array == nullptr)
        return;
    ManagedArrayElementCursor elements;
    elements.Init(ref, command.valueClass, command);
    for (int32_t i = 0; i < count; ++i)
    {
        elements.index = i;
        elements.Select();
        RunNestedTransferCommands(elements.subCursor, transfer, elements.elementState);
    }
}

void RunNestedTransferCommands(TransferCommandCursor& cursor, void* transfer, const ManagedFieldOwner& owner)
{
    ManagedTransferState state;
    state.isObject = owner.isObject;
    state.instance = owner.instance;
    state.klass = owner.klass;
    state.offset = owner.offset;
    state.cursor = &cursor;
    state.transfer = transfer;
    while (cursor.next != cursor.end)
    {
        const TransferCommand* command = cursor.next;
        cursor.remaining = static_cast<int32_t>(cursor.end - command - 1);
        cursor.next = command + 1;
        command->function(*command, state);
    }
}

TransferCommandCursor TakeNestedCommands(const TransferCommand& command, TransferCommandCursor& outer)
{
    TransferCommandCursor nested;
    nested.begin = &command + 1;
    nested.next = nested.begin;
    nested.end = nested.begin + command.nestedCount;
    nested.count = command.nestedCount;
    outer.next = nested.end;
    return nested;
}

void WriteNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TakeNestedCommands(command, *args.state.cursor);
    BinaryWriteSerializer& writer = *static_cast<BinaryWriteSerializer*>(args.state.transfer);
    const int32_t length = args.arrayRef->array != nullptr && args.arrayRef->length > 0 ? args.arrayRef->length : 0;
    writer.TransferPrimitive(length);
    RunNestedArrayElementCommands(command, args.arrayRef, length, args.state.transfer);
}

void InvokeManagedCallbackMethod(const TransferCommand& command, const ManagedTransferState& state)
{
    ManagedInvocation invocation(command.method);
    // An inline struct's method runs on the struct in place.
    invocation.m_Target = state.isObject ? state.instance
                                         : reinterpret_cast<ManagedObject*>(
                                               reinterpret_cast<char*>(state.instance) + state.offset);
    invocation.InvokeVoid();
}

void CallGUIStyleAfterDeserialize(ManagedObject* style)
{
    if (style == nullptr)
        return;
    IMGUIModuleInterface* gui = GetIMGUIModuleInterface();
    ManagedClass* styleClass = gui != nullptr ? gui->GetGUIStyleClass() : nullptr;
    if (styleClass == nullptr)
        return;
    ManagedMethod* method = FindManagedMethod(styleClass, "InternalOnAfterDeserialize", -1);
    if (method == nullptr)
        return;
    ManagedInvocation(style, method).InvokeVoid();
}

void* GetManagedWrapperNativePointer(ManagedObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    void* native = nullptr;
    std::memcpy(&native, Bytes(wrapper) + GetManagedLayouts().objectHeaderSize, sizeof(native));
    return native;
}
