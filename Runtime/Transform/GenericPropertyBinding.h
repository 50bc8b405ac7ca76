// `GenericPropertyBinding`: a table of up to 16 animatable float properties of a native class, each found by the
// CRC-32 of its attribute name and read or written through a getter and a setter on the target object. Classes
// whose animatable values are not plain serialized fields register such a table with the animation module.
#pragma once

#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"

typedef float (*GenericPropertyGetter)(Object* target);
typedef void (*GenericPropertySetter)(Object* target, float value);

class GenericPropertyBinding : public IAnimationBinding
{
public:
    static constexpr uint32_t kMaxProperties = 16;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // No object-reference curve is ever bound through these tables.
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const CoreString& attribute, bool pptrCurve, GenericBinding& outBinding) const override;
    const Type* BindValue(Object& target, const GenericBinding& binding, int& outIndex) const override;
    CoreString SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const override;
    CoreString CurveAttributeToSerializedPath(Object& target, const GenericBinding& binding) const override;

    // Appends an entry; callers register at most kMaxProperties (further ones are dropped).
    void RegisterProperty(const char* name, const Type* valueType, GenericPropertyGetter getter,
                          GenericPropertySetter setter, uint8_t discrete);
    // The index of the hash among the registered entries, or -1.
    int FindPropertyIndex(uint32_t hash) const;
    uint32_t GetCount() const { return m_Count; }
    uint8_t GetDiscreteFlag(int index) const { return m_DiscreteFlags[index]; }

private:
    uint32_t m_PropertyHashes[kMaxProperties] = {};
    GenericPropertyGetter m_Getters[kMaxProperties] = {};
    GenericPropertySetter m_Setters[kMaxProperties] = {};
    const Type* m_ValueTypes[kMaxProperties] = {};
    uint8_t m_DiscreteFlags[kMaxProperties] = {};
    uint32_t m_Count = 0;
};
