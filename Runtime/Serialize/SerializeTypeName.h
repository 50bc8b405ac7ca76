// The type name under which each kind of field is described in type trees and looked up by the converting
// reader: fixed names for primitives, "string", "vector", "map" and "pair", and a struct's own
// `GetTypeString()`; plus the version a struct declares through a `kSerializeVersion` constant.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/SerializeContainers.h"

template <class T>
constexpr const char* PrimitiveSerializeTypeName()
{
    // Enums of four bytes are stored as "int" whatever the compiler chose as their underlying type.
    if constexpr (std::is_enum_v<T> && sizeof(T) == 4)
        return "int";
    else if constexpr (std::is_enum_v<T>)
        return PrimitiveSerializeTypeName<std::underlying_type_t<T>>();
    else if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
        return std::is_signed_v<T> ? "SInt8" : "UInt8";
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 2)
        return std::is_signed_v<T> ? "SInt16" : "UInt16";
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 4)
        return std::is_signed_v<T> ? "int" : "unsigned int";
    else if constexpr (std::is_integral_v<T> && sizeof(T) == 8)
        return std::is_signed_v<T> ? "SInt64" : "UInt64";
    else
        static_assert(sizeof(T) == 0, "no serialized type name for this primitive");
}

template <class T>
const char* GetSerializeTypeName()
{
    if constexpr (kIsSerializedPrimitive<T>)
        return PrimitiveSerializeTypeName<T>();
    else if constexpr (std::is_same_v<T, CoreString>)
        return "string";
    else if constexpr (IsSerializedArray<T>::value)
    {
        // An array kind that names itself (a stored "set") keeps its name.
        if constexpr (requires { T::GetTypeString(); })
            return T::GetTypeString();
        else
            return "vector";
    }
    else if constexpr (IsSerializedMap<T>::value)
        return "map";
    else if constexpr (IsSerializedPair<T>::value)
        return "pair";
    else
    {
        static_assert(requires { T::GetTypeString(); },
                      "a struct visited by the type-tree and converting back ends names its type with "
                      "static const char* GetTypeString()");
        return T::GetTypeString();
    }
}

// The version a struct declares on its own field (1, the default, when it declares none).
template <class T>
constexpr int GetSerializeVersion()
{
    if constexpr (requires { T::kSerializeVersion; })
        return T::kSerializeVersion;
    else
        return 1;
}
