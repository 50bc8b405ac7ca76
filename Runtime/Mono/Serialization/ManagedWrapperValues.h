// The native values behind the wrapper fields (AnimationCurve, Gradient, RectOffset, GUIStyle) as the writer,
// type-tree, remap and converting back ends take them: a temporary owned by the caller that starts at the
// type's default, filled from a wrapper only through a native pointer that is not null (a disposed wrapper
// gives the default and is never read through).
#pragma once

#include <type_traits>

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"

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
