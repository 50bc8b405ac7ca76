// How the back ends recognise the kinds of field a class visits: primitives, strings, arrays, maps and pairs.
// Everything else is a struct or class visited through its own `Serialize`.
#pragma once

#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Strings/CoreString.h"

template <class T>
struct IsSerializedArray : std::false_type
{
};
template <class T>
struct IsSerializedArray<dynamic_array<T>> : std::true_type
{
};
template <class T, class A>
struct IsSerializedArray<std::vector<T, A>> : std::true_type
{
};

template <class T>
struct IsSerializedMap : std::false_type
{
};
template <class K, class V, class C, class A>
struct IsSerializedMap<std::map<K, V, C, A>> : std::true_type
{
};
template <class K, class V, class C, class A>
struct IsSerializedMap<std::multimap<K, V, C, A>> : std::true_type
{
};

template <class T>
struct IsSerializedPair : std::false_type
{
};
template <class A, class B>
struct IsSerializedPair<std::pair<A, B>> : std::true_type
{
};

// Numbers, bools and enums travel as their own bytes.
template <class T>
constexpr bool kIsSerializedPrimitive = std::is_arithmetic_v<T> || std::is_enum_v<T>;

// Plain elements of arrays that a reader may take in one block.
template <class T>
constexpr bool kIsPlainSerializedElement = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <class T>
struct SerializedMinimumSize<T, std::enable_if_t<kIsSerializedPrimitive<T>>>
{
    static constexpr uint32_t value = sizeof(T);
};
template <>
struct SerializedMinimumSize<CoreString>
{
    static constexpr uint32_t value = 4;
};
template <class T>
struct SerializedMinimumSize<T, std::enable_if_t<IsSerializedArray<T>::value || IsSerializedMap<T>::value>>
{
    static constexpr uint32_t value = 4;
};

// A struct visits its fields through its `Serialize` member, or through `Transfer` (the math value types).
template <class Serializer, class T>
void SerializeStruct(Serializer& serializer, T& value)
{
    if constexpr (requires { value.Serialize(serializer); })
        value.Serialize(serializer);
    else
        value.Transfer(serializer);
}

// The visit of one field by kind, shared by the back ends: each provides TransferPrimitive, TransferString,
// TransferArray and TransferMap; structs and classes visit their own fields.
template <class Serializer, class T>
void TransferByKind(Serializer& serializer, T& value)
{
    if constexpr (kIsSerializedPrimitive<T>)
        serializer.TransferPrimitive(value);
    else if constexpr (std::is_same_v<T, CoreString>)
        serializer.TransferString(value);
    else if constexpr (IsSerializedArray<T>::value)
        serializer.TransferArray(value);
    else if constexpr (IsSerializedMap<T>::value)
        serializer.TransferMap(value);
    else if constexpr (IsSerializedPair<T>::value)
    {
        serializer.Transfer(value.first, "first");
        serializer.Transfer(value.second, "second");
    }
    else
        SerializeStruct(serializer, value);
}

template <class T>
inline T ByteSwapValue(T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "primitive sizes");
    if constexpr (sizeof(T) == 1)
    {
        return value;
    }
    else
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T) / 2; ++i)
            std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
}
