// Every serialization back end, for the translation units that implement a class's per-back-end field visits
// (TOLVO_IMPLEMENT_OBJECT_CLASS), and the root field ("Base" of the class name) that the type-tree and
// converting back ends put around an object's fields.
#pragma once

#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

extern const char* const kObjectRootFieldName; // "Base"

template <class T>
void SerializeObjectRoot(T& object, TypeTreeBuildSerializer& serializer)
{
    serializer.BeginField(kObjectRootFieldName, object.GetType()->GetName(), &object, kFieldNoMeta);
    object.Serialize(serializer);
    serializer.EndField();
}

template <class T>
void SerializeObjectRoot(T& object, ConvertingReadSerializer& serializer)
{
    TypeConverter converter = nullptr;
    const int result = serializer.BeginField(kObjectRootFieldName, object.GetType()->GetName(), &converter, true);
    if (result == ConvertingReadSerializer::kNotStored)
        return;
    if (result == ConvertingReadSerializer::kConvert)
    {
        if (converter != nullptr)
            converter(&object, serializer);
    }
    else
    {
        object.Serialize(serializer);
    }
    serializer.EndField();
}
