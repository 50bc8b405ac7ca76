// The animation system's side of curve bindings that native classes provide themselves: the binding record a
// curve carries, the bound-curve record handed back when a value is read or written, and the interface a custom
// property binding implements. The animation module registers such bindings by class and binding type number.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"

// A curve's binding: hashes of its path and attribute name, the script, the class, the custom binding type
// (stored in animation data) and whether the curve animates an object reference.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    InstanceID script = 0;
    int32_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// A bound curve: the target object and the property index that BindValue returned.
struct BoundCurve
{
    Object* targetObject = nullptr;
    int32_t customBindingIndex = -1;
};

// The custom-binding interface, operations in the animation system's order.
class IAnimationBinding
{
public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, InstanceID value) const = 0;
    virtual InstanceID GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const CoreString& attribute, bool pptrCurve, GenericBinding& outBinding) const = 0;
    // The value's pseudo type, or null when the binding names no property of the target.
    virtual const Type* BindValue(Object& target, const GenericBinding& binding, int& outIndex) const = 0;
    virtual CoreString SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const = 0;
    virtual CoreString CurveAttributeToSerializedPath(Object& target, const GenericBinding& binding) const = 0;
};
