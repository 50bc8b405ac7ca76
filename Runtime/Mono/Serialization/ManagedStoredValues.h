// The stored forms of the engine's value structs as script fields hold them: one record per managed struct,
// laid out like the managed struct (so a field or an array element is visited in place) and visited by every
// back end through its Transfer, which fixes the node shape, the byte layout and the names the converting
// reader looks for. Colour, matrix, layer mask and gradient use the engine's own records.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/BitField.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/SerializeTraits.h"

class GUIStyle;

// Type trees show these structs on one line (flow mapping).
inline constexpr uint32_t kFieldFlowMappingStyle = 0x200000;
// Children of a reference field: hidden, and kept out of the inspector's object picker.
inline constexpr uint32_t kFieldReferenceMember = 0x800001;

template <class TransferFunction>
void AddFlowMappingStyle(TransferFunction& transfer)
{
    if constexpr (requires { transfer.AddCurrentMetaFlags(0u); })
        transfer.AddCurrentMetaFlags(kFieldFlowMappingStyle);
}

template <class Component, bool kFlow, const char* kType, const char* const* kNames, int kCount, int kVersion = 1>
struct StoredComponents
{
    Component values[kCount];

    static const char* GetTypeString() { return kType; }
    static constexpr int kSerializeVersion = kVersion;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (kFlow)
            AddFlowMappingStyle(transfer);
        for (int i = 0; i < kCount; ++i)
            transfer.Transfer(values[i], kNames[i]);
    }
};

namespace ManagedStoredNames
{
inline constexpr const char* kXYZW[] = {"x", "y", "z", "w"};
inline constexpr const char* kRect[] = {"x", "y", "width", "height"};
inline constexpr char kVector2f[] = "Vector2f";
inline constexpr char kVector3f[] = "Vector3f";
inline constexpr char kVector4f[] = "Vector4f";
inline constexpr char kQuaternionf[] = "Quaternionf";
inline constexpr char kInt2[] = "int2_storage";
inline constexpr char kInt3[] = "int3_storage";
inline constexpr char kRectf[] = "Rectf";
inline constexpr char kRectInt[] = "RectInt";
} // namespace ManagedStoredNames

typedef StoredComponents<float, true, ManagedStoredNames::kVector2f, ManagedStoredNames::kXYZW, 2> StoredVector2;
typedef StoredComponents<float, true, ManagedStoredNames::kVector3f, ManagedStoredNames::kXYZW, 3> StoredVector3;
typedef StoredComponents<float, true, ManagedStoredNames::kVector4f, ManagedStoredNames::kXYZW, 4> StoredVector4;
typedef StoredComponents<float, true, ManagedStoredNames::kQuaternionf, ManagedStoredNames::kXYZW, 4>
    StoredQuaternion;
typedef StoredComponents<int32_t, true, ManagedStoredNames::kInt2, ManagedStoredNames::kXYZW, 2> StoredVector2Int;
typedef StoredComponents<int32_t, true, ManagedStoredNames::kInt3, ManagedStoredNames::kXYZW, 3> StoredVector3Int;
typedef StoredComponents<float, false, ManagedStoredNames::kRectf, ManagedStoredNames::kRect, 4, 2> StoredRect;
typedef StoredComponents<int32_t, false, ManagedStoredNames::kRectInt, ManagedStoredNames::kRect, 4> StoredRectInt;

struct StoredBounds
{
    StoredVector3 m_Center;
    StoredVector3 m_Extent;
    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};

struct StoredBoundsInt
{
    StoredVector3Int m_Position;
    StoredVector3Int m_Size;
    static const char* GetTypeString() { return "BoundsInt"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Position, "m_Position");
        transfer.Transfer(m_Size, "m_Size");
    }
};

// Color32: the four bytes in memory order as one "rgba" word. Readers that swap multi-byte values swap the
// word back, so the bytes keep their stored order in both byte orders.
struct StoredColor32
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr int kSerializeVersion = 2;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba", kFieldHideInEditor);
        if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadSerializer>)
            rgba = ByteSwapValue(rgba);
        else if constexpr (requires { transfer.IsSwapped(); })
        {
            if (transfer.IsSwapped() && transfer.DidReadLastField())
                rgba = ByteSwapValue(rgba);
        }
    }
};

// PropertyName: its id, stored under the type name "string".
struct StoredPropertyName
{
    int32_t id;
    static const char* GetTypeString() { return "string"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "id");
        transfer.Align();
    }
};

// An element of a reference array as the converting reader reads it; the stored type name is not compared.
struct StoredReference
{
    InstanceID id;
    static const char* GetTypeString() { return "PPtr<$>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(id);
    }
};

static_assert(sizeof(StoredVector3) == 12 && sizeof(StoredBounds) == 24 && sizeof(StoredBoundsInt) == 24 &&
                  sizeof(StoredRect) == 16 && sizeof(StoredColor32) == 4 && sizeof(StoredPropertyName) == 4 &&
                  sizeof(BitField) == 4 && sizeof(Matrix4x4f) == 64 && sizeof(ColorRGBA) == 16,
              "stored records have the managed structs' layouts");

// The type table of a back end that visits every row through the records above, in table order. Rows gives
// the row functions: Primitive<Element>() for the twelve primitives, Value<Record>() for the value structs,
// String() and Wrapper<Native>() for AnimationCurve, Gradient, RectOffset and GUIStyle.
template <class Rows>
ManagedBackEndFunctions MakeStoredRowFunctions(InvokeCallbackMethodFunc invokeCallbackMethod,
                                               TransferArrayFieldFunc transferArrayField,
                                               TransferNestedObjectFunc transferNestedObject,
                                               TransferNestedArrayElementsFunc transferNestedArrayElements,
                                               TransferObjectReferenceFunc transferObjectReference,
                                               TransferArrayElementsFunc transferObjectReferenceArrayElements)
{
    return ManagedBackEndFunctions{
        {
            Rows::template Primitive<int32_t>(),      // Int32
            Rows::template Primitive<uint8_t>(),      // Boolean
            Rows::template Primitive<float>(),        // Single
            Rows::String(),
            Rows::template Value<StoredVector3>(),
            Rows::template Value<StoredVector3Int>(),
            Rows::template Value<StoredVector2>(),
            Rows::template Value<StoredVector2Int>(),
            Rows::template Value<StoredQuaternion>(),
            Rows::template Value<ColorRGBA>(),
            Rows::template Value<StoredBounds>(),
            Rows::template Value<StoredBoundsInt>(),
            Rows::template Primitive<uint8_t>(),      // Byte
            Rows::template Primitive<int16_t>(),      // Int16
            Rows::template Primitive<int64_t>(),      // Int64
            Rows::template Primitive<uint16_t>(),     // Char
            Rows::template Value<StoredVector4>(),
            Rows::template Value<StoredRect>(),
            Rows::template Value<StoredRectInt>(),
            Rows::template Value<Matrix4x4f>(),
            Rows::template Value<StoredColor32>(),
            Rows::template Value<BitField>(),         // LayerMask
            Rows::template Value<StoredPropertyName>(),
            Rows::template Wrapper<AnimationCurve>(),
            Rows::template Wrapper<Gradient>(),
            Rows::template Wrapper<RectOffset>(),
            Rows::template Primitive<int8_t>(),       // SByte
            Rows::template Primitive<uint16_t>(),     // UInt16
            Rows::template Primitive<uint32_t>(),     // UInt32
            Rows::template Primitive<uint64_t>(),     // UInt64
            Rows::template Primitive<double>(),       // Double
            Rows::template Wrapper<GUIStyle>(),
        },
        invokeCallbackMethod,
        transferArrayField,
        transferNestedObject,
        transferNestedArrayElements,
        transferObjectReference,
        transferObjectReferenceArrayElements,
    };
}
