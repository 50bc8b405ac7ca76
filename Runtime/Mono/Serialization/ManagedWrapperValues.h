// The native values behind the wrapper fields (AnimationCurve, Gradient, RectOffset, GUIStyle) as the writer,
// type-tree, remap and converting back ends take them: a temporary owned by the caller that starts at the
// type's default, filled from a wrapper only through a native pointer that is not null (a disposed wrapper
// gives the default and is never read through).
#pragma once

#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"

template <class Native>
class NativeWrapperValue
{
public:
    NativeWrapperValue() = default;
    Native& Get() { return m_Value; }
    void CopyFrom(ManagedObject* wrapper)
    {
        if (const Native* native = static_cast<const Native*>(GetManagedWrapperNativePointer(wrapper)))
            m_Value = *native;
    }

private:
    Native m_Value;
};

template <>
class NativeWrapperValue<GUIStyle>
{
public:
    NativeWrapperValue() : m_Value(GetIMGUIModuleInterface()->CreateGUIStyle()) {}
    NativeWrapperValue(const NativeWrapperValue&) = delete;
    NativeWrapperValue& operator=(const NativeWrapperValue&) = delete;
    NativeWrapperValue(NativeWrapperValue&& other) noexcept : m_Value(other.m_Value) { other.m_Value = nullptr; }
    ~NativeWrapperValue()
    {
        if (m_Value != nullptr)
            GetIMGUIModuleInterface()->DestroyGUIStyle(m_Value);
    }
    GUIStyle& Get() { return *m_Value; }
    GUIStyle* GetPointer() { return m_Value; }
    void CopyFrom(ManagedObject* wrapper)
    {
        if (const GUIStyle* native = static_cast<const GUIStyle*>(GetManagedWrapperNativePointer(wrapper)))
            GetIMGUIModuleInterface()->AssignGUIStyle(*m_Value, *native);
    }

private:
    GUIStyle* m_Value;
};

// The field's wrapper, or (when the field is null) a new constructed object of the field's class; created
// objects are stored into the field only when store is set.
ManagedObject* GetOrCreateWrapperField(const ManagedFieldOwner& owner, const TransferCommand& command, bool store);

// Native values to the managed array of the ref: the count rule, then each value copied into its element's
// native object (a null element gets a new constructed wrapper first).
template <class Native>
inline void CopyNativesToManagedArray(std::vector<NativeWrapperValue<Native>>& natives, ManagedArrayRef& ref,
                               ManagedClass* elementClass)
{
    const int32_t count = static_cast<int32_t>(natives.size());
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        std::vector<GUIStyle*> styles;
        for (NativeWrapperValue<GUIStyle>& style : natives)
            styles.push_back(style.GetPointer());
        CopyNativeGUIStylesToManagedArray(styles.data(), count, ref, elementClass);
    }
    else
    {
        dynamic_array<Native> values(kMemTempAlloc);
        values.reserve(static_cast<size_t>(count));
        for (NativeWrapperValue<Native>& native : natives)
            values.push_back(native.Get());
        if constexpr (std::is_same_v<Native, AnimationCurve>)
            CopyNativeAnimationCurvesToManagedArray(values.data(), count, ref, elementClass);
        else if constexpr (std::is_same_v<Native, Gradient>)
            CopyNativeGradientsToManagedArray(values.data(), count, ref, elementClass);
        else
            CopyNativeRectOffsetsToManagedArray(values.data(), count, ref, elementClass);
    }
}

