// Binary reading of managed fields in both byte orders: values, strings, references, nested objects,
// callbacks; arrays, Lists and fixed buffers; AnimationCurve, Gradient, RectOffset and GUIStyle.
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"

namespace
{
static_assert(sizeof(Keyframe) == 28, "a stored key is 28 bytes, read in one block");

// The smallest stored forms, the bound of a stored count against the bytes left.
constexpr uint32_t kStoredReferenceSize = 12;
constexpr uint32_t kStoredStringMinimumSize = 4;
constexpr uint32_t kStoredCurveMinimumSize = 16;
constexpr uint32_t kStoredGradientSize = 168;
constexpr uint32_t kStoredRectOffsetSize = 16;
constexpr uint32_t kStoredGUIStyleMinimumSize = 348;
constexpr uint32_t kStoredNestedElementMinimumSize = 1;

template <class Reader>
constexpr bool kSwapped = std::is_same_v<Reader, SwappedBinaryReadSerializer>;

template <class Reader>
Reader& GetReader(const ManagedTransferState& state)
{
    return *static_cast<Reader*>(state.transfer);
}

// Where a command's value goes; null when there is no object (the value is read and dropped).
char* Destination(const ManagedTransferState& state, const TransferCommand& command)
{
    return state.instance != nullptr ? static_cast<char*>(GetManagedFieldAddress(state, command.offset)) : nullptr;
}

template <class Reader>
int32_t ReadCount(Reader& reader, uint32_t minimumSize)
{
    int32_t count = 0;
    if (!reader.ReadCount(count, minimumSize))
        return 0;
    return count;
}

// ---- single values ----

// kCount components of one type, stored in stream order; kAlign after the value.
template <class Component, int kCount, bool kAlign>
struct Components
{
    static constexpr uint32_t kSize = sizeof(Component) * kCount;
    template <class Reader>
    static void Read(Reader& reader, void* out)
    {
        Component values[kCount];
        for (int i = 0; i < kCount; ++i)
            reader.TransferPrimitive(values[i]);
        std::memcpy(out, values, sizeof(values));
        if (kAlign)
            reader.Align();
    }
};

// Stored row by row, held column by column.
struct MatrixComponents
{
    static constexpr uint32_t kSize = 64;
    template <class Reader>
    static void Read(Reader& reader, void* out)
    {
        float stream[16];
        for (float& value : stream)
            reader.TransferPrimitive(value);
        float matrix[16];
        for (int k = 0; k < 16; ++k)
            matrix[(k % 4) * 4 + k / 4] = stream[k];
        std::memcpy(out, matrix, sizeof(matrix));
    }
};

template <class Reader, class Layout>
void ReadValue(const TransferCommand& command, ManagedTransferState& state)
{
    unsigned char value[Layout::kSize];
    Layout::Read(GetReader<Reader>(state), value);
    if (char* destination = Destination(state, command))
        std::memcpy(destination, value, Layout::kSize);
}

template <class Reader>
void ReadString(const TransferCommand& command, ManagedTransferState& state)
{
    CoreString text(kMemString);
    GetReader<Reader>(state).TransferString(text);
    if (char* destination = Destination(state, command))
    {
        ManagedString string = MonoCreateString(text.c_str());
        std::memcpy(destination, &string, sizeof(string));
    }
}

template <class Reader>
void ReadReference(const TransferCommand& command, ManagedTransferState& state)
{
    Reader& reader = GetReader<Reader>(state);
    InstanceID id = 0;
    reader.TransferPPtr(id);
    if (state.instance == nullptr)
        return;
    StoreManagedFieldObject(state.GetOwner(), command.offset,
                            GetManagedWrapperForPPtrField(id, command.valueClass, reader.GetFlags()));
}

template <class Reader>
void ReadNestedObject(const TransferCommand& command, ManagedTransferState& state)
{
    TransferCommandCursor nested = TakeNestedCommands(command, *state.cursor);
    RunNestedTransferCommands(nested, state.transfer, GetNestedFieldOwner(command, state));
}

template <class Reader>
void InvokeCallbackMethod(const TransferCommand& command, ManagedTransferState& state)
{
    if (command.isBeforeSerialize || state.instance == nullptr ||
        (GetReader<Reader>(state).GetFlags() & kSerializeNoCallbackMethods) != 0)
        return;
    InvokeManagedCallbackMethod(command, state);
}

// ---- arrays, Lists and fixed buffers ----

void TransferArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    RunArrayFieldCommand(command, state, true);
}

template <class Reader, class Layout, bool kAlignEach = false>
void ReadValueArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    Reader& reader = GetReader<Reader>(args.state);
    const int32_t count = ReadCount(reader, Layout::kSize);
    const size_t size = static_cast<size_t>(count) * Layout::kSize;
    // The field's whole stream is read before the array changes; small arrays need no allocation.
    unsigned char small[512];
    dynamic_array<unsigned char> large(kMemTempAlloc);
    unsigned char* values = small;
    if (size > sizeof(small))
    {
        large.resize_uninitialized(size);
        values = large.data();
    }
    constexpr bool kBulk = !kSwapped<Reader> && !kAlignEach && !std::is_same_v<Layout, MatrixComponents>;
    if (kBulk)
    {
        if (count != 0)
            reader.ReadDirect(values, static_cast<uint32_t>(size));
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Layout::Read(reader, values + static_cast<size_t>(i) * Layout::kSize);
            if (kAlignEach)
                reader.Align();
        }
    }
    reader.Align();
    ApplyManagedArrayCountRule(*args.arrayRef, count, command.valueClass);
    if (args.arrayRef->array != nullptr && count != 0)
        std::memcpy(GetManagedArrayElementAddress(args.arrayRef->array, 0, Layout::kSize), values, size);
}

template <class Reader>
void ReadStringArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    Reader& reader = GetReader<Reader>(args.state);
    const int32_t count = ReadCount(reader, kStoredStringMinimumSize);
    std::vector<CoreString> strings(static_cast<size_t>(count));
    for (CoreString& text : strings)
        reader.TransferString(text);
    reader.Align();
    CopyStringsToManagedArray(strings.data(), count, *args.arrayRef, command.valueClass);
}

template <class Reader>
void ReadReferenceArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    Reader& reader = GetReader<Reader>(args.state);
    const int32_t count = ReadCount(reader, kStoredReferenceSize);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.resize_initialized(static_cast<size_t>(count), true);
    for (InstanceID& id : ids)
        reader.TransferPPtr(id);
    reader.Align();
    CopyReferencesToManagedArray(ids.data(), count, *args.arrayRef, command.valueClass, reader.GetFlags());
}

template <class Reader>
void ReadNestedArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    const TransferCommandCursor elementCommands = TakeNestedCommands(command, *args.state.cursor);
    Reader& reader = GetReader<Reader>(args.state);
    // Every command that reads a value reads at least one byte: the bound keeps what a count may allocate in
    // proportion to the bytes left.
    uint32_t minimumSize = 0;
    for (const TransferCommand* element = elementCommands.begin; element != elementCommands.end; ++element)
        minimumSize += element->method == nullptr && element->nestedCount == 0 ? 1 : 0;
    const int32_t count = ReadCount(
        reader, minimumSize > kStoredNestedElementMinimumSize ? minimumSize : kStoredNestedElementMinimumSize);
    ApplyManagedArrayCountRule(*args.arrayRef, count, command.valueClass);
    RunNestedArrayElementCommands(command, args.arrayRef, count, args.state.transfer);
}

template <class Reader, class Element>
void ReadFixedBuffer(const TransferCommand& command, ManagedTransferState& state)
{
    Reader& reader = GetReader<Reader>(state);
    const int32_t count = ReadCount(reader, sizeof(Element));
    char* destination = Destination(state, command);
    const int32_t capacity =
        destination != nullptr
            ? GetManagedClassArrayElementSize(command.declaredClass) / static_cast<int32_t>(sizeof(Element))
            : 0;
    const int32_t stored = count < capacity ? count : capacity;
    if constexpr (!kSwapped<Reader>)
    {
        if (stored > 0)
            reader.ReadDirect(destination, static_cast<uint32_t>(stored) * sizeof(Element));
        if (count > stored)
            reader.GetCursor().Skip(static_cast<uint32_t>(count - stored) * sizeof(Element));
    }
    else
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Element value{};
            reader.TransferPrimitive(value);
            if (i < stored)
                std::memcpy(destination + static_cast<size_t>(i) * sizeof(Element), &value, sizeof(value));
        }
    }
    reader.Align();
}

// ---- AnimationCurve, Gradient, RectOffset, GUIStyle ----

template <class Reader>
void ReadNative(Reader& reader, AnimationCurve& curve)
{
    const int32_t count = ReadCount(reader, sizeof(Keyframe));
    AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
    keys.resize_uninitialized(static_cast<size_t>(count));
    if constexpr (!kSwapped<Reader>)
    {
        if (count != 0)
            reader.ReadDirect(keys.data(), static_cast<uint32_t>(count) * sizeof(Keyframe));
    }
    else
    {
        for (Keyframe& key : keys)
        {
            reader.TransferPrimitive(key.time);
            reader.TransferPrimitive(key.value);
            reader.TransferPrimitive(key.inSlope);
            reader.TransferPrimitive(key.outSlope);
            reader.TransferPrimitive(key.weightedMode);
            reader.TransferPrimitive(key.inWeight);
            reader.TransferPrimitive(key.outWeight);
        }
    }
    reader.Align();
    reader.TransferPrimitive(curve.m_PreInfinity);
    reader.TransferPrimitive(curve.m_PostInfinity);
    reader.TransferPrimitive(curve.m_RotationOrder);
    curve.InvalidateCache();
}

template <class Reader>
void ReadNative(Reader& reader, Gradient& gradient)
{
    for (ColorRGBA& key : gradient.m_Keys)
    {
        reader.TransferPrimitive(key.r);
        reader.TransferPrimitive(key.g);
        reader.TransferPrimitive(key.b);
        reader.TransferPrimitive(key.a);
    }
    for (uint16_t& time : gradient.m_ColorTimes)
        reader.TransferPrimitive(time);
    for (uint16_t& time : gradient.m_AlphaTimes)
        reader.TransferPrimitive(time);
    reader.TransferPrimitive(gradient.m_Mode);
    reader.TransferPrimitive(gradient.m_NumColorKeys);
    reader.TransferPrimitive(gradient.m_NumAlphaKeys);
    reader.Align();
    gradient.EnsureTwoColorKeys();
    gradient.EnsureTwoAlphaKeys();
}

template <class Reader>
void ReadNative(Reader& reader, RectOffset& offset)
{
    ReadNativeRectOffset(offset, reader);
}

template <class Reader>
void ReadNative(Reader& reader, GUIStyle& style)
{
    GetIMGUIModuleInterface()->ReadGUIStyle(reader, style);
}

template <class Native>
constexpr uint32_t StoredMinimumSize()
{
    if constexpr (std::is_same_v<Native, AnimationCurve>)
        return kStoredCurveMinimumSize;
    else if constexpr (std::is_same_v<Native, Gradient>)
        return kStoredGradientSize;
    else if constexpr (std::is_same_v<Native, RectOffset>)
        return kStoredRectOffsetSize;
    else
        return kStoredGUIStyleMinimumSize;
}

template <class Reader, class Native>
void ReadWrapperValue(const TransferCommand& command, ManagedTransferState& state)
{
    NativeWrapperValue<Native> temporary;
    ReadNative(GetReader<Reader>(state), temporary.Get());
    if (state.instance == nullptr)
        return;
    ManagedObject* object = GetOrCreateWrapperField(state.GetOwner(), command, true);
    AssignToManagedWrapper(object, temporary.Get());
    if constexpr (std::is_same_v<Native, GUIStyle>)
        CallGUIStyleAfterDeserialize(object);
}

template <class Reader, class Native>
void ReadWrapperArrayElements(const TransferCommand& command, ManagedArrayElementsArgs& args)
{
    Reader& reader = GetReader<Reader>(args.state);
    const int32_t count = ReadCount(reader, StoredMinimumSize<Native>());
    std::vector<NativeWrapperValue<Native>> natives(static_cast<size_t>(count));
    for (NativeWrapperValue<Native>& native : natives)
        ReadNative(reader, native.Get());
    reader.Align();
    CopyNativesToManagedArray(natives, *args.arrayRef, command.valueClass);
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        for (int32_t i = 0; args.arrayRef->array != nullptr && i < args.arrayRef->length; ++i)
            CallGUIStyleAfterDeserialize(
                GetManagedArrayObjectElement(args.arrayRef->array, static_cast<uint32_t>(i)));
    }
}

// ---- the descriptor ----

template <class Reader, class Layout, bool kAlignEach = false>
constexpr ManagedTypeRowFunctions ValueRow()
{
    return {&ReadValue<Reader, Layout>, &ReadValueArrayElements<Reader, Layout, kAlignEach>, nullptr};
}

template <class Reader, class Element, bool kAlign>
constexpr ManagedTypeRowFunctions PrimitiveRow()
{
    // Elements of an array have no alignment between them, only after the last.
    return {&ReadValue<Reader, Components<Element, 1, kAlign>>,
            &ReadValueArrayElements<Reader, Components<Element, 1, false>>, &ReadFixedBuffer<Reader, Element>};
}

template <class Reader, class Native>
constexpr ManagedTypeRowFunctions WrapperRow()
{
    return {&ReadWrapperValue<Reader, Native>, &ReadWrapperArrayElements<Reader, Native>, nullptr};
}

template <class Reader>
ManagedBackEndFunctions MakeBinaryReadFunctions()
{
    ManagedBackEndFunctions functions = {
        {
            PrimitiveRow<Reader, int32_t, false>(),                    // Int32
            PrimitiveRow<Reader, uint8_t, true>(),                     // Boolean
            PrimitiveRow<Reader, float, false>(),                      // Single
            {&ReadString<Reader>, &ReadStringArrayElements<Reader>, nullptr},
            ValueRow<Reader, Components<float, 3, false>>(),           // Vector3
            ValueRow<Reader, Components<int32_t, 3, false>>(),         // Vector3Int
            ValueRow<Reader, Components<float, 2, false>>(),           // Vector2
            ValueRow<Reader, Components<int32_t, 2, false>>(),         // Vector2Int
            ValueRow<Reader, Components<float, 4, false>>(),           // Quaternion
            ValueRow<Reader, Components<float, 4, false>>(),           // Color
            ValueRow<Reader, Components<float, 6, false>>(),           // Bounds
            ValueRow<Reader, Components<int32_t, 6, false>>(),         // BoundsInt
            PrimitiveRow<Reader, uint8_t, true>(),                     // Byte
            PrimitiveRow<Reader, int16_t, true>(),                     // Int16
            PrimitiveRow<Reader, int64_t, false>(),                    // Int64
            PrimitiveRow<Reader, uint16_t, true>(),                    // Char
            ValueRow<Reader, Components<float, 4, false>>(),           // Vector4
            ValueRow<Reader, Components<float, 4, false>>(),           // Rect
            ValueRow<Reader, Components<int32_t, 4, false>>(),         // RectInt
            ValueRow<Reader, MatrixComponents>(),                      // Matrix4x4
            ValueRow<Reader, Components<uint8_t, 4, false>>(),         // Color32
            ValueRow<Reader, Components<int32_t, 1, false>>(),         // LayerMask
            {&ReadValue<Reader, Components<int32_t, 1, true>>,         // PropertyName
             &ReadValueArrayElements<Reader, Components<int32_t, 1, false>, true>, nullptr},
            WrapperRow<Reader, AnimationCurve>(),
            WrapperRow<Reader, Gradient>(),
            WrapperRow<Reader, RectOffset>(),
            PrimitiveRow<Reader, int8_t, true>(),                      // SByte
            PrimitiveRow<Reader, uint16_t, true>(),                    // UInt16
            PrimitiveRow<Reader, uint32_t, false>(),                   // UInt32
            PrimitiveRow<Reader, uint64_t, false>(),                   // UInt64
            PrimitiveRow<Reader, double, false>(),                     // Double
            WrapperRow<Reader, GUIStyle>(),
        },
        &InvokeCallbackMethod<Reader>,
        &TransferArrayField,
        &ReadNestedObject<Reader>,
        &ReadNestedArrayElements<Reader>,
        &ReadReference<Reader>,
        &ReadReferenceArrayElements<Reader>,
    };
    return functions;
}
} // namespace

void FillBinaryReadBackEnd(ManagedBackEnd& backEnd)
{
    FillManagedBackEnd(backEnd, MakeBinaryReadFunctions<BinaryReadSerializer>());
}

void FillSwappedBinaryReadBackEnd(ManagedBackEnd& backEnd)
{
    FillManagedBackEnd(backEnd, MakeBinaryReadFunctions<SwappedBinaryReadSerializer>());
}

void TransferManagedFields(BinaryReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndBinaryRead, 0}, &transfer, instance, klass, cache);
}

void TransferManagedFields(SwappedBinaryReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache)
{
    TransferManagedFieldsWithKey(ManagedBackEndKey{kManagedBackEndSwappedBinaryRead, 0}, &transfer, instance, klass,
                                 cache);
}
