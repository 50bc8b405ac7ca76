// Native and managed arrays of strings, references and wrapper values.
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedWrapperValues.h"

namespace
{
// The wrapper at index, a new constructed object of elementClass (stored first) when the element is null.
ManagedObject* GetOrCreateWrapperElement(ManagedArray array, int32_t index, ManagedClass* elementClass)
{
    ManagedObject* element = GetManagedArrayObjectElement(array, static_cast<uint32_t>(index));
    if (element == nullptr)
    {
        element = CreateConstructedManagedObject(elementClass);
        SetManagedArrayObjectElement(array, static_cast<uint32_t>(index), element);
    }
    return element;
}

template <class Native>
void CopyWrappersToManagedArray(const Native* values, int32_t count, ManagedArrayRef& ref, ManagedClass* elementClass)
{
    ApplyManagedArrayCountRule(ref, count, elementClass);
    if (ref.array == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        AssignToManagedWrapper(GetOrCreateWrapperElement(ref.array, i, elementClass), values[i]);
}

template <class Native>
void CopyManagedWrappersToNative(ManagedArray array, int32_t length, dynamic_array<Native>& out)
{
    out.clear();
    out.resize_initialized(length > 0 ? static_cast<size_t>(length) : 0, true);
    for (int32_t i = 0; i < length; ++i)
    {
        ManagedObject* element = GetManagedArrayObjectElement(array, static_cast<uint32_t>(i));
        if (const Native* native = static_cast<const Native*>(GetManagedWrapperNativePointer(element)))
            out[i] = *native;
    }
}
} // namespace

void ApplyManagedArrayCountRule(ManagedArrayRef& ref, int32_t count, ManagedClass* elementClass)
{
    if (ref.array != nullptr && ref.length == count)
        return;
    ref.array = CreateManagedArray(elementClass, GetManagedClassArrayElementSize(elementClass),
                                   static_cast<uint32_t>(count));
    ref.length = ref.array != nullptr ? count : -1;
}

void CopyStringsToManagedArray(const CoreString* strings, int32_t count, ManagedArrayRef& ref,
                               ManagedClass* elementClass)
{
    ApplyManagedArrayCountRule(ref, count, elementClass);
    if (ref.array == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        SetManagedArrayStringElement(ref.array, static_cast<uint32_t>(i), MonoCreateString(strings[i].c_str()));
}

void CopyReferencesToManagedArray(const InstanceID* ids, int32_t count, ManagedArrayRef& ref,
                                  ManagedClass* elementClass, uint32_t serializeFlags)
{
    ApplyManagedArrayCountRule(ref, count, elementClass);
    if (ref.array == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        SetManagedArrayObjectElement(ref.array, static_cast<uint32_t>(i),
                                     GetManagedWrapperForPPtrField(ids[i], elementClass, serializeFlags));
}

void CopyNativeRectOffsetsToManagedArray(const RectOffset* values, int32_t count, ManagedArrayRef& ref,
                                         ManagedClass* elementClass)
{
    CopyWrappersToManagedArray(values, count, ref, elementClass);
}

void CopyNativeAnimationCurvesToManagedArray(const AnimationCurve* values, int32_t count, ManagedArrayRef& ref,
                                             ManagedClass* elementClass)
{
    CopyWrappersToManagedArray(values, count, ref, elementClass);
}

void CopyNativeGradientsToManagedArray(const Gradient* values, int32_t count, ManagedArrayRef& ref,
                                       ManagedClass* elementClass)
{
    CopyWrappersToManagedArray(values, count, ref, elementClass);
}

void CopyNativeGUIStylesToManagedArray(GUIStyle* const* values, int32_t count, ManagedArrayRef& ref,
                                       ManagedClass* elementClass)
{
    ApplyManagedArrayCountRule(ref, count, elementClass);
    if (ref.array == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i)
        AssignToManagedWrapper(GetOrCreateWrapperElement(ref.array, i, elementClass), *values[i]);
}

void CopyManagedAnimationCurvesToNative(ManagedArray array, int32_t length, dynamic_array<AnimationCurve>& out)
{
    CopyManagedWrappersToNative(array, length, out);
}

void CopyManagedGradientsToNative(ManagedArray array, int32_t length, dynamic_array<Gradient>& out)
{
    CopyManagedWrappersToNative(array, length, out);
}

bool AssignToManagedWrapper(ManagedObject* wrapper, const RectOffset& value)
{
    RectOffset* native = static_cast<RectOffset*>(GetManagedWrapperNativePointer(wrapper));
    if (native == nullptr)
        return false;
    *native = value;
    return true;
}

bool AssignToManagedWrapper(ManagedObject* wrapper, const AnimationCurve& value)
{
    AnimationCurve* native = static_cast<AnimationCurve*>(GetManagedWrapperNativePointer(wrapper));
    if (native == nullptr)
        return false;
    *native = value;
    return true;
}

bool AssignToManagedWrapper(ManagedObject* wrapper, const Gradient& value)
{
    Gradient* native = static_cast<Gradient*>(GetManagedWrapperNativePointer(wrapper));
    if (native == nullptr)
        return false;
    *native = value;
    return true;
}

bool AssignToManagedWrapper(ManagedObject* wrapper, const GUIStyle& value)
{
    IMGUIModuleInterface* gui = GetIMGUIModuleInterface();
    GUIStyle* native = static_cast<GUIStyle*>(GetManagedWrapperNativePointer(wrapper));
    if (native == nullptr || gui == nullptr)
        return false;
    gui->AssignGUIStyle(*native, value);
    return true;
}

ManagedObject* GetOrCreateWrapperField(const ManagedFieldOwner& owner, const TransferCommand& command, bool store)
{
    ManagedObject* object = owner.instance != nullptr ? LoadManagedFieldObject(owner, command.offset) : nullptr;
    if (object != nullptr)
        return object;
    object = CreateConstructedManagedObject(command.valueClass);
    if (store && owner.instance != nullptr)
        StoreManagedFieldObject(owner, command.offset, object);
    return object;
}
