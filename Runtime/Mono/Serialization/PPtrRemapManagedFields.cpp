// Remapping the references of managed fields: references and arrays of them, nested classes and their arrays,
// the nine references of GUI styles, and the callbacks around the walk.
#include "Runtime/Mono/Serialization/PPtrRemapManagedFields.h"

#include <vector>

#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"

namespace
{
PPtrRemapSerializer& GetRemapper(const ManagedTransferState& state)
{
    return *static_cast<PPtrRemapSerializer*>(state.transfer);
}

// Pushes the command's flags (when it has any) for the lifetime of the scope.
class ScopedFieldFlags
{
public:
    ScopedFieldFlags(PPtrRemapSerializer& remapper, uint32_t flags)
        : m_Remapper(remapper), m_Pushed(flags != 0)
    {
        if (m_Pushed)
            m_Remapper.PushFieldFlags(flags);
    }
    ~ScopedFieldFlags()
    {
        if (m_Pushed)
            m_Remapper.PopFieldFlags();
    }
    ScopedFieldFlags(const ScopedFieldFlags&) = delete;
    ScopedFieldFlags& operator=(const ScopedFieldFlags&) = delete;

private:
    PPtrRemapSerializer& m_Remapper;
    bool m_Pushed;
};

// The field receives the wrapper of the chosen id even without write-back (its own id then).
void RemapReference(const TransferCommand& command, ManagedTransferState& state)
{
    if (state.instance == nullptr)
        return;
    PPtrRemapSerializer& remapper = GetRemapper(state);
    const ManagedFieldOwner owner = state.GetOwner();
    InstanceID id = GetInstanceIDOfManagedObject(LoadManagedFieldObject(owner, command.offset));
    {
        ScopedFieldFlags flags(remapper, command.metaFlags);
        remapper.TransferPPtr(id);
    }
    StoreManagedFieldObject(owner, command.offset,
                            GetManagedWrapperForPPtrField(id, command.valueClass, remapper.GetFlags()));
}

void RemapReferenceArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    ManagedArrayRef& ref = *args.arrayRef;
    if (ref.array == nullptr || ref.length < 0)
        return;
    PPtrRemapSerializer& remapper = GetRemapper(args.state);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_uninitialized(static_cast<size_t>(ref.length));
    for (int32_t i = 0; i < ref.length; ++i)
        ids[i] = GetInstanceIDOfManagedObject(GetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i)));
    {
        ScopedFieldFlags flags(remapper, command.metaFlags);
        for (InstanceID& id : ids)
            remapper.TransferPPtr(id);
    }
    CopyReferencesToManagedArray(ids.data(), ref.length, ref, command.valueClass, remapper.GetFlags());
}

// A field without an array is visited as an empty one, which write-back stores.
void TransferArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(state, command);
    ManagedArrayRef ref = accessor.Read();
    if (ref.length == -1)
    {
        ref.array = CreateManagedArray(command.valueClass, GetManagedClassArrayElementSize(command.valueClass), 0);
        ref.length = ref.array != nullptr ? 0 : -1;
    }
    ManagedArrayElementsArgs args;
    args.state = state;
    args.arrayRef = &ref;
    command.elementFunction(command, args);
    if (GetRemapper(state).IsWritingBack() && ref.length != -1)
        accessor.Write(ref);
}

void RemapNestedObject(const TransferCommand& command, ManagedTransferState& state)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *state.cursor);
    const ManagedFieldOwner owner = GetNestedFieldOwner(command, state);
    ScopedFieldFlags flags(GetRemapper(state), command.metaFlags);
    RunNestedTransferCommands(nested, state.transfer, owner);
}

void RemapNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    TakeNestedCommands(command, *args.state.cursor);
    ScopedFieldFlags flags(GetRemapper(args.state), command.metaFlags);
    RunNestedArrayElementCommands(command, args.arrayRef, args.arrayRef->length, args.state.transfer);
}

void RemapStyle(PPtrRemapSerializer& remapper, GUIStyle& style)
{
    InstanceID* references[IMGUIModuleInterface::kGUIStyleReferenceCount];
    GetIMGUIModuleInterface()->GetGUIStyleReferences(style, references);
    for (InstanceID* id : references)
        remapper.TransferPPtr(*id);
}

void RemapStyleValue(const TransferCommand& command, ManagedTransferState& state)
{
    if (state.instance == nullptr)
        return;
    PPtrRemapSerializer& remapper = GetRemapper(state);
    const ManagedFieldOwner owner = state.GetOwner();
    ManagedObject* object = GetOrCreateWrapperField(owner, command, false);
    NativeWrapperValue<GUIStyle> style;
    style.CopyFrom(object);
    {
        ScopedFieldFlags flags(remapper, command.metaFlags);
        RemapStyle(remapper, style.Get());
    }
    // A disposed style (no native record) takes nothing.
    AssignToManagedWrapper(object, style.Get());
    StoreManagedFieldObject(owner, command.offset, object);
}

void RemapStyleArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    ManagedArrayRef& ref = *args.arrayRef;
    if (ref.array == nullptr || ref.length < 0)
        return;
    PPtrRemapSerializer& remapper = GetRemapper(args.state);
    std::vector<NativeWrapperValue<GUIStyle>> styles(static_cast<size_t>(ref.length));
    for (int32_t i = 0; i < ref.length; ++i)
        styles[i].CopyFrom(GetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i)));
    {
        ScopedFieldFlags flags(remapper, command.metaFlags);
        for (NativeWrapperValue<GUIStyle>& style : styles)
            RemapStyle(remapper, style.Get());
    }
    CopyNativesToManagedArray(styles, ref, command.valueClass);
}

// The other wrappers hold no references: a null field or element only receives a new wrapper.
void FillWrapperValue(const TransferCommand& command, ManagedTransferState& state)
{
    if (state.instance != nullptr)
        GetOrCreateWrapperField(state.GetOwner(), command, true);
}

void FillWrapperArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    const ManagedArrayRef& ref = *args.arrayRef;
    for (int32_t i = 0; ref.array != nullptr && i < ref.length; ++i)
    {
        if (GetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i)) == nullptr)
            SetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i),
                                         CreateConstructedManagedObject(command.valueClass));
    }
}

void IgnoreValue(const TransferCommand&, ManagedTransferState&) {}
void IgnoreArrayElements(const TransferCommand&, ManagedArrayElementsArgs&) {}

void InvokeCallbackMethod(const TransferCommand& command, ManagedTransferState& state)
{
    PPtrRemapSerializer& remapper = GetRemapper(state);
    if (state.instance == nullptr || (command.isAfterDeserialize && !remapper.IsWritingBack()) ||
        (command.isBeforeSerialize && (remapper.GetFlags() & kSerializeNoCallbackMethods) != 0))
        return;
    InvokeManagedCallbackMethod(command, state);
}

constexpr ManagedTypeRowFunctions kIgnoredRow = {&IgnoreValue, &IgnoreArrayElements, nullptr};
constexpr ManagedTypeRowFunctions kIgnoredPrimitiveRow = {&IgnoreValue, &IgnoreArrayElements, &IgnoreValue};
constexpr ManagedTypeRowFunctions kWrapperRow = {&FillWrapperValue, &FillWrapperArrayElements, nullptr};

const ManagedBackEndFunctions kRemapFunctions = {
    {
        kIgnoredPrimitiveRow, // Int32
        kIgnoredPrimitiveRow, // Boolean
        kIgnoredPrimitiveRow, // Single
        kIgnoredRow,          // String
        kIgnoredRow,          // Vector3
        kIgnoredRow,          // Vector3Int
        kIgnoredRow,          // Vector2
        kIgnoredRow,          // Vector2Int
        kIgnoredRow,          // Quaternion
        kIgnoredRow,          // Color
        kIgnoredRow,          // Bounds
        kIgnoredRow,          // BoundsInt
        kIgnoredPrimitiveRow, // Byte
        kIgnoredPrimitiveRow, // Int16
        kIgnoredPrimitiveRow, // Int64
        kIgnoredPrimitiveRow, // Char
        kIgnoredRow,          // Vector4
        kIgnoredRow,          // Rect
        kIgnoredRow,          // RectInt
        kIgnoredRow,          // Matrix4x4
        kIgnoredRow,          // Color32
        kIgnoredRow,          // LayerMask
        kIgnoredRow,          // PropertyName
        kWrapperRow,          // AnimationCurve
        kWrapperRow,          // Gradient
        kWrapperRow,          // RectOffset
        kIgnoredPrimitiveRow, // SByte
        kIgnoredPrimitiveRow, // UInt16
        kIgnoredPrimitiveRow, // UInt32
        kIgnoredPrimitiveRow, // UInt64
        kIgnoredPrimitiveRow, // Double
        {&RemapStyleValue, &RemapStyleArrayElements, nullptr},
    },
    &InvokeCallbackMethod,
    &TransferArrayField,
    &RemapNestedObject,
    &RemapNestedArrayElements,
    &RemapReference,
    &RemapReferenceArrayElements,
};
} // namespace

void FillPPtrRemapBackEnd(ManagedBackEnd& backEnd)
{
    FillManagedBackEnd(backEnd, kRemapFunctions);
}

void TransferManagedFields(PPtrRemapSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndPPtrRemap, 1}, &transfer, instance, klass, cache);
}
