// Reading managed fields by name: values, value structs, strings, references, nested objects and callbacks;
// arrays, Lists and fixed buffers; AnimationCurve, Gradient, RectOffset and GUIStyle.
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"

#include <cstring>
#include <vector>

#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedStoredValues.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"

namespace
{
ConvertingReadSerializer& GetReader(const ManagedTransferState& state)
{
    return *static_cast<ConvertingReadSerializer*>(state.transfer);
}

// Whether the field just read was stored and read without a refused count or a read outside the object; a
// field that fails keeps what it held.
class FieldRead
{
public:
    explicit FieldRead(ConvertingReadSerializer& reader) : m_Reader(reader), m_FailedBefore(reader.HasFailed()) {}
    bool Succeeded() const { return m_Reader.DidReadLastField() && (m_FailedBefore || !m_Reader.HasFailed()); }

private:
    ConvertingReadSerializer& m_Reader;
    bool m_FailedBefore;
};

// Values and value structs are read in place; without an object into a temporary that is dropped.
template <class Stored>
void ReadValue(const TransferCommand& command, ManagedTransferState& state)
{
    Stored temporary{};
    Stored* value = state.instance != nullptr
                        ? static_cast<Stored*>(GetManagedFieldAddress(state, command.offset))
                        : &temporary;
    GetReader(state).Transfer(*value, command.fieldName);
}

void ReadString(const TransferCommand& command, ManagedTransferState& state)
{
    ConvertingReadSerializer& reader = GetReader(state);
    CoreString text(kMemString);
    FieldRead read(reader);
    reader.Transfer(text, command.fieldName);
    if (read.Succeeded() && state.instance != nullptr)
        StoreManagedFieldObject(state.GetOwner(), command.offset,
                                AsManagedObject(MonoCreateString(text.c_str())));
}

void ReadReference(const TransferCommand& command, ManagedTransferState& state)
{
    ConvertingReadSerializer& reader = GetReader(state);
    TypeConverter converter = nullptr;
    if (reader.BeginField(command.fieldName, "PPtr<$>", &converter, true) == ConvertingReadSerializer::kNotStored)
        return;
    InstanceID id = 0;
    reader.TransferPPtr(id);
    reader.EndField();
    if (state.instance != nullptr)
        StoreManagedFieldObject(state.GetOwner(), command.offset,
                                GetManagedWrapperForPPtrField(id, command.valueClass, reader.GetFlags()));
}

void ReadNestedObject(const TransferCommand& command, ManagedTransferState& state)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *state.cursor);
    // A null reference-type field holds a new object whether or not the data holds it.
    const ManagedFieldOwner owner = GetNestedFieldOwner(command, state);
    ConvertingReadSerializer& reader = GetReader(state);
    TypeConverter converter = nullptr;
    if (reader.BeginField(command.fieldName, command.typeName, &converter, true) ==
        ConvertingReadSerializer::kNotStored)
        return;
    RunNestedTransferCommands(nested, state.transfer, owner);
    reader.EndField();
}

void InvokeCallbackMethod(const TransferCommand& command, ManagedTransferState& state)
{
    if (command.isBeforeSerialize || state.instance == nullptr ||
        (GetReader(state).GetFlags() & kSerializeNoCallbackMethods) != 0)
        return;
    InvokeManagedCallbackMethod(command, state);
}

// ---- arrays, Lists and fixed buffers ----

void TransferArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    RunArrayFieldCommand(command, state, true);
}

// The stored "vector" read into a temporary container, its count bounded by the reader; true when the field
// was stored and read whole.
template <class Container>
bool ReadStoredArray(ConvertingReadSerializer& reader, const char* name, Container& values)
{
    FieldRead read(reader);
    reader.Transfer(values, name);
    return read.Succeeded();
}

template <class Stored>
void ReadValueArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    dynamic_array<Stored> values(kMemTempAlloc);
    if (!ReadStoredArray(GetReader(args.state), command.fieldName, values) || args.state.instance == nullptr)
        return;
    const int32_t count = static_cast<int32_t>(values.size());
    ApplyManagedArrayCountRule(*args.arrayRef, count, command.valueClass);
    if (args.arrayRef->array != nullptr && count != 0)
        std::memcpy(GetManagedArrayElementAddress(args.arrayRef->array, 0, sizeof(Stored)), values.data(),
                    static_cast<size_t>(count) * sizeof(Stored));
}

void ReadStringArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    std::vector<CoreString> strings;
    if (!ReadStoredArray(GetReader(args.state), command.fieldName, strings) || args.state.instance == nullptr)
        return;
    CopyStringsToManagedArray(strings.data(), static_cast<int32_t>(strings.size()), *args.arrayRef,
                              command.valueClass);
}

void ReadReferenceArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    ConvertingReadSerializer& reader = GetReader(args.state);
    dynamic_array<StoredReference> references(kMemTempAlloc);
    if (!ReadStoredArray(reader, command.fieldName, references) || args.state.instance == nullptr)
        return;
    // An empty container has no storage: the ids are taken only from elements that exist.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_uninitialized(references.size());
    for (size_t i = 0; i < references.size(); ++i)
        ids[i] = references[i].id;
    CopyReferencesToManagedArray(ids.data(), static_cast<int32_t>(ids.size()), *args.arrayRef, command.valueClass,
                                 reader.GetFlags());
}

// Elements that exist are read in place; a count that differs gives a new array of new elements.
void ReadNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    const TransferCommandCursor elementCommands = TakeNestedCommands(command, *args.state.cursor);
    (void)elementCommands;
    ConvertingReadSerializer& reader = GetReader(args.state);
    TypeConverter converter = nullptr;
    if (reader.BeginField(command.fieldName, command.elementTypeName, &converter, true) ==
        ConvertingReadSerializer::kNotStored)
        return;
    ManagedArrayRef& ref = *args.arrayRef;
    const bool failedBefore = reader.HasFailed();
    int32_t count = ref.length > 0 ? ref.length : 0;
    if (reader.BeginArray("Array", "Array", count))
    {
        if (args.state.instance != nullptr && (failedBefore || !reader.HasFailed()))
        {
            ApplyManagedArrayCountRule(ref, count, command.valueClass);
            const char* elementName = GetManagedClassName(command.valueClass);
            ManagedArrayElementCursor elements;
            elements.Init(&ref, command.valueClass, command);
            for (int32_t i = 0; ref.array != nullptr && i < count && !reader.HasFailed(); ++i)
            {
                elements.index = i;
                elements.Select();
                if (reader.BeginField("data", elementName, &converter, true) == ConvertingReadSerializer::kNotStored)
                    continue;
                RunNestedTransferCommands(elements.subCursor, args.state.transfer, elements.elementState);
                reader.EndField();
            }
        }
        reader.EndArray();
    }
    reader.EndField();
}

template <class Element>
void ReadFixedBuffer(const TransferCommand& command, ManagedTransferState& state)
{
    dynamic_array<Element> values(kMemTempAlloc);
    if (!ReadStoredArray(GetReader(state), command.fieldName, values) || state.instance == nullptr)
        return;
    const size_t capacity =
        static_cast<size_t>(GetManagedClassArrayElementSize(command.declaredClass)) / sizeof(Element);
    const size_t count = values.size() < capacity ? values.size() : capacity;
    if (count != 0)
        std::memcpy(GetManagedFieldAddress(state, command.offset), values.data(), count * sizeof(Element));
}

// ---- AnimationCurve, Gradient, RectOffset, GUIStyle ----

// Read into a temporary that starts at the type's default, never at the wrapper's current value.
template <class Native>
bool ReadNative(ConvertingReadSerializer& reader, const char* name, NativeWrapperValue<Native>& value)
{
    FieldRead read(reader);
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        TypeConverter converter = nullptr;
        if (reader.BeginField(name, "GUIStyle", &converter, true) == ConvertingReadSerializer::kNotStored)
            return false;
        GetIMGUIModuleInterface()->ReadGUIStyle(reader, value.Get());
        reader.EndField();
    }
    else
    {
        reader.Transfer(value.Get(), name);
    }
    return read.Succeeded();
}

template <class Native>
void ReadWrapperValue(const TransferCommand& command, ManagedTransferState& state)
{
    NativeWrapperValue<Native> value;
    if (!ReadNative(GetReader(state), command.fieldName, value) || state.instance == nullptr)
        return;
    const ManagedFieldOwner owner = state.GetOwner();
    ManagedObject* object = GetOrCreateWrapperField(owner, command, true);
    // A disposed wrapper (no native object) takes nothing.
    AssignToManagedWrapper(object, value.Get());
    if constexpr (std::is_same_v<Native, GUIStyle>)
        CallGUIStyleAfterDeserialize(object);
}

template <class Native>
void ReadWrapperArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    ConvertingReadSerializer& reader = GetReader(args.state);
    TypeConverter converter = nullptr;
    if (reader.BeginField(command.fieldName, "vector", &converter, true) == ConvertingReadSerializer::kNotStored)
        return;
    const bool failedBefore = reader.HasFailed();
    std::vector<NativeWrapperValue<Native>> values;
    int32_t count = 0;
    if (reader.BeginArray("Array", "Array", count))
    {
        values.resize(static_cast<size_t>(count));
        for (NativeWrapperValue<Native>& value : values)
        {
            if (reader.HasFailed())
                break;
            ReadNative(reader, "data", value);
        }
        reader.EndArray();
    }
    reader.EndField();
    if (args.state.instance == nullptr || (!failedBefore && reader.HasFailed()))
        return;
    ManagedArrayRef& ref = *args.arrayRef;
    CopyNativesToManagedArray(values, ref, command.valueClass);
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        for (int32_t i = 0; ref.array != nullptr && i < ref.length; ++i)
            CallGUIStyleAfterDeserialize(GetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i)));
    }
}

// ---- the descriptor ----

struct Rows
{
    template <class Element>
    static constexpr ManagedTypeRowFunctions Primitive()
    {
        return {&ReadValue<Element>, &ReadValueArrayElements<Element>, &ReadFixedBuffer<Element>};
    }
    template <class Record>
    static constexpr ManagedTypeRowFunctions Value()
    {
        return {&ReadValue<Record>, &ReadValueArrayElements<Record>, nullptr};
    }
    static constexpr ManagedTypeRowFunctions String() { return {&ReadString, &ReadStringArrayElements, nullptr}; }
    template <class Native>
    static constexpr ManagedTypeRowFunctions Wrapper()
    {
        return {&ReadWrapperValue<Native>, &ReadWrapperArrayElements<Native>, nullptr};
    }
};
} // namespace

void FillConvertingReadBackEnd(ManagedBackEnd& backEnd)
{
    const ManagedBackEndFunctions functions = MakeStoredRowFunctions<Rows>(
        &InvokeCallbackMethod, &TransferArrayField,
        &ReadNestedObject, &ReadNestedArrayElements, &ReadReference, &ReadReferenceArrayElements);
    FillManagedBackEnd(backEnd, functions);
}

void TransferManagedFields(ConvertingReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndConvertingRead, 0}, &transfer, instance, klass,
                                 cache);
}
