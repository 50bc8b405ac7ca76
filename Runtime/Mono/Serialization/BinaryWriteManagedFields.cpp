// Writing managed fields: values, strings, references, nested objects and OnBeforeSerialize; arrays, Lists and
// fixed buffers; AnimationCurve, Gradient, RectOffset and GUIStyle from their native values.
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"

#include <cstring>
#include <vector>

#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedStoredValues.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"

namespace
{
BinaryWriteSerializer& GetWriter(const ManagedTransferState& state)
{
    return *static_cast<BinaryWriteSerializer*>(state.transfer);
}

// 1- and 2-byte values are followed by an align; arrays of them by a second one.
template <class Stored>
constexpr bool kNarrow = sizeof(Stored) < 4;

// The field's value as it lies in the object; the stored record's default without an object.
template <class Stored>
Stored LoadValue(const ManagedTransferState& state, const TransferCommand& command)
{
    Stored value{};
    if (state.instance != nullptr)
        std::memcpy(&value, GetManagedFieldAddress(state, command.offset), sizeof(Stored));
    return value;
}

template <class Stored, bool kAlign>
void WriteValue(const TransferCommand& command, ManagedTransferState& state)
{
    BinaryWriteSerializer& writer = GetWriter(state);
    Stored value = LoadValue<Stored>(state, command);
    writer.Transfer(value, command.fieldName);
    if (kAlign)
        writer.Align();
}

CoreString ManagedText(ManagedObject* string)
{
    return string != nullptr ? ManagedStringToUtf8(ManagedHandleCast<ManagedString>(string)) : CoreString(kMemString);
}

void WriteString(const TransferCommand& command, ManagedTransferState& state)
{
    ManagedObject* string =
        state.instance != nullptr ? LoadManagedFieldObject(state.GetOwner(), command.offset) : nullptr;
    GetWriter(state).TransferString(ManagedText(string));
}

void WriteReference(const TransferCommand& command, ManagedTransferState& state)
{
    InstanceID id = state.instance != nullptr
                        ? GetInstanceIDOfManagedObject(LoadManagedFieldObject(state.GetOwner(), command.offset))
                        : 0;
    GetWriter(state).TransferPPtr(id);
}

void WriteNestedObject(const TransferCommand& command, ManagedTransferState& state)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *state.cursor);
    RunNestedTransferCommands(nested, state.transfer, GetNestedFieldOwner(command, state));
}

void InvokeCallbackMethod(const TransferCommand& command, ManagedTransferState& state)
{
    if (command.isAfterDeserialize || state.instance == nullptr ||
        (GetWriter(state).GetFlags() & kSerializeNoCallbackMethods) != 0)
        return;
    InvokeManagedCallbackMethod(command, state);
}

// ---- arrays, Lists and fixed buffers ----

void TransferArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    // A field without an array writes an empty one; the field itself is left as it is.
    RunArrayFieldCommand(command, state, false);
}

int32_t WrittenLength(const ManagedArrayElementsArgs& args)
{
    return args.arrayRef->array != nullptr && args.arrayRef->length > 0 ? args.arrayRef->length : 0;
}

template <class Stored>
void WriteValueArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    (void)command;
    BinaryWriteSerializer& writer = GetWriter(args.state);
    const int32_t length = WrittenLength(args);
    writer.TransferPrimitive(length);
    if constexpr (kIsSerializedPrimitive<Stored>)
    {
        // The managed elements are the stored bytes: one block.
        if (length != 0)
            writer.GetCursor().Write(GetManagedArrayElementAddress(args.arrayRef->array, 0, sizeof(Stored)),
                                     static_cast<uint32_t>(length) * sizeof(Stored));
    }
    else
    {
        for (int32_t i = 0; i < length; ++i)
        {
            Stored value;
            std::memcpy(&value,
                        GetManagedArrayElementAddress(args.arrayRef->array, static_cast<uint32_t>(i), sizeof(Stored)),
                        sizeof(Stored));
            writer.Transfer(value, "data");
        }
    }
    writer.Align();
    if (kNarrow<Stored>)
        writer.Align();
}

void WriteStringArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    (void)command;
    BinaryWriteSerializer& writer = GetWriter(args.state);
    const int32_t length = WrittenLength(args);
    std::vector<CoreString> strings;
    strings.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        strings.push_back(ManagedText(GetManagedArrayObjectElement(args.arrayRef->array, static_cast<uint32_t>(i))));
    writer.TransferPrimitive(length);
    for (const CoreString& text : strings)
        writer.TransferString(text);
    writer.Align();
}

void WriteReferenceArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    (void)command;
    BinaryWriteSerializer& writer = GetWriter(args.state);
    const int32_t length = WrittenLength(args);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_uninitialized(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        ids[i] = GetInstanceIDOfManagedObject(
            GetManagedArrayObjectElement(args.arrayRef->array, static_cast<uint32_t>(i)));
    writer.TransferPrimitive(length);
    for (InstanceID& id : ids)
        writer.TransferPPtr(id);
    writer.Align();
}

template <class Element>
void WriteFixedBuffer(const TransferCommand& command, ManagedTransferState& state)
{
    BinaryWriteSerializer& writer = GetWriter(state);
    const int32_t count = state.instance != nullptr ? GetManagedClassArrayElementSize(command.declaredClass) /
                                                          static_cast<int32_t>(sizeof(Element))
                                                    : 0;
    writer.TransferPrimitive(count);
    if (count > 0)
        writer.GetCursor().Write(GetManagedFieldAddress(state, command.offset),
                                 static_cast<uint32_t>(count) * sizeof(Element));
    writer.Align();
    if (kNarrow<Element>)
        writer.Align();
}

// ---- AnimationCurve, Gradient, RectOffset, GUIStyle ----

void WriteNative(BinaryWriteSerializer& writer, AnimationCurve& curve)
{
    AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
    writer.TransferPrimitive(static_cast<int32_t>(keys.size()));
    for (Keyframe& key : keys)
        writer.Transfer(key, "data");
    writer.Align();
    writer.TransferPrimitive(curve.m_PreInfinity);
    writer.TransferPrimitive(curve.m_PostInfinity);
    writer.TransferPrimitive(curve.m_RotationOrder);
}

void WriteNative(BinaryWriteSerializer& writer, Gradient& gradient)
{
    writer.Transfer(gradient, "data");
}

void WriteNative(BinaryWriteSerializer& writer, RectOffset& offset)
{
    writer.Transfer(offset, "data");
}

void WriteNative(BinaryWriteSerializer& writer, GUIStyle& style)
{
    GetIMGUIModuleInterface()->WriteGUIStyle(writer, style);
}

template <class Native>
void WriteWrapperValue(const TransferCommand& command, ManagedTransferState& state)
{
    // A null field writes the value a new wrapper holds, which is not stored into the field.
    NativeWrapperValue<Native> value;
    value.CopyFrom(GetOrCreateWrapperField(state.GetOwner(), command, false));
    WriteNative(GetWriter(state), value.Get());
}

template <class Native>
void WriteWrapperArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    (void)command;
    BinaryWriteSerializer& writer = GetWriter(args.state);
    const int32_t length = WrittenLength(args);
    writer.TransferPrimitive(length);
    for (int32_t i = 0; i < length; ++i)
    {
        NativeWrapperValue<Native> value;
        value.CopyFrom(GetManagedArrayObjectElement(args.arrayRef->array, static_cast<uint32_t>(i)));
        WriteNative(writer, value.Get());
    }
    writer.Align();
}

// ---- the descriptor ----

struct Rows
{
    template <class Element>
    static constexpr ManagedTypeRowFunctions Primitive()
    {
        return {&WriteValue<Element, kNarrow<Element>>, &WriteValueArrayElements<Element>, &WriteFixedBuffer<Element>};
    }
    template <class Record>
    static constexpr ManagedTypeRowFunctions Value()
    {
        return {&WriteValue<Record, false>, &WriteValueArrayElements<Record>, nullptr};
    }
    static constexpr ManagedTypeRowFunctions String() { return {&WriteString, &WriteStringArrayElements, nullptr}; }
    template <class Native>
    static constexpr ManagedTypeRowFunctions Wrapper()
    {
        return {&WriteWrapperValue<Native>, &WriteWrapperArrayElements<Native>, nullptr};
    }
};
} // namespace

void FillBinaryWriteBackEnd(ManagedBackEnd& backEnd)
{
    const ManagedBackEndFunctions functions = MakeStoredRowFunctions<Rows>(
        &InvokeCallbackMethod, &TransferArrayField,
        &WriteNestedObject, &WriteNestedArrayElements, &WriteReference, &WriteReferenceArrayElements);
    FillManagedBackEnd(backEnd, functions);
}

void TransferManagedFields(BinaryWriteSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndBinaryWrite, 0}, &transfer, instance, klass, cache);
}
