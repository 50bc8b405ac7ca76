#include "Runtime/Transform/RectTransformAnimationBindings.h"

#include "Runtime/BaseClasses/AnimationModuleInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Transform/GenericPropertyBinding.h"
#include "Runtime/Transform/RectTransform.h"

namespace
{
// Forwards to its table, except the object-reference operations, which it answers itself.
class RectTransformAnimationBinding : public IAnimationBinding
{
public:
    explicit RectTransformAnimationBinding(GenericPropertyBinding* table) : m_Table(table) {}
    GenericPropertyBinding* GetTable() const { return m_Table; }

    float GetFloatValue(const BoundCurve& bound) const override { return m_Table->GetFloatValue(bound); }
    void SetFloatValue(const BoundCurve& bound, float value) const override { m_Table->SetFloatValue(bound, value); }
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const CoreString& attribute, bool pptrCurve, GenericBinding& outBinding) const override
    {
        return m_Table->GenerateBinding(attribute, pptrCurve, outBinding);
    }
    const Type* BindValue(Object& target, const GenericBinding& binding, int& outIndex) const override
    {
        return m_Table->BindValue(target, binding, outIndex);
    }
    CoreString SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const override
    {
        return m_Table->SerializedPropertyPathToCurveAttribute(target, propertyPath);
    }
    CoreString CurveAttributeToSerializedPath(Object& target, const GenericBinding& binding) const override
    {
        return m_Table->CurveAttributeToSerializedPath(target, binding);
    }

private:
    GenericPropertyBinding* m_Table;
};

RectTransformAnimationBinding* s_Binding = nullptr;

RectTransform& Rect(Object* target)
{
    return *static_cast<RectTransform*>(target);
}

float GetLocalPositionZ(Object* target)
{
    return Rect(target).GetLocalPosition().z;
}

void SetLocalPositionZ(Object* target, float value)
{
    RectTransform& rect = Rect(target);
    const Vector3f local = rect.GetLocalPosition();
    if (value == local.z)
        return;
    rect.SetLocalPositionIfChanged(Vector3f(local.x, local.y, value), 0);
    // Mode 16: a z change re-derives the layout with notification.
    rect.AwakeFromLoad(16);
}

// The anchored position is brought up to date before it is read, and before the kept component is taken.
float GetAnchoredPositionX(Object* target)
{
    return Rect(target).GetAnchoredPosition().x;
}
float GetAnchoredPositionY(Object* target)
{
    return Rect(target).GetAnchoredPosition().y;
}
void SetAnchoredPositionX(Object* target, float value)
{
    RectTransform& rect = Rect(target);
    rect.SetAnchoredPosition(Vector2f(value, rect.GetAnchoredPosition().y));
}
void SetAnchoredPositionY(Object* target, float value)
{
    RectTransform& rect = Rect(target);
    rect.SetAnchoredPosition(Vector2f(rect.GetAnchoredPosition().x, value));
}

// The other layout vectors are read directly; the setter takes the kept component as stored.
template <Vector2f (RectTransform::*Get)() const, void (RectTransform::*Set)(const Vector2f&), int Component>
float GetLayoutComponent(Object* target)
{
    return (Rect(target).*Get)()[Component];
}
template <Vector2f (RectTransform::*Get)() const, void (RectTransform::*Set)(const Vector2f&), int Component>
void SetLayoutComponent(Object* target, float value)
{
    RectTransform& rect = Rect(target);
    Vector2f v = (rect.*Get)();
    v[Component] = value;
    (rect.*Set)(v);
}

#define TOLVO_RECT_LAYOUT_PROPERTY(name, getter, setter, component)                                            \
    table->RegisterProperty(name, &g_PseudoTypeFloat,                                                          \
                            &GetLayoutComponent<&RectTransform::getter, &RectTransform::setter, component>,     \
                            &SetLayoutComponent<&RectTransform::getter, &RectTransform::setter, component>, 0)
} // namespace

void RegisterRectTransformAnimationBindings()
{
    AnimationModuleInterface* animation = GetAnimationModuleInterface();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    GenericPropertyBinding* table = TOLVO_NEW(GenericPropertyBinding, kMemAnimation)();
    s_Binding = TOLVO_NEW(RectTransformAnimationBinding, kMemAnimation)(table);
    table->RegisterProperty("m_LocalPosition.z", &g_PseudoTypeFloat, &GetLocalPositionZ, &SetLocalPositionZ, 0);
    table->RegisterProperty("m_AnchoredPosition.x", &g_PseudoTypeFloat, &GetAnchoredPositionX,
                            &SetAnchoredPositionX, 0);
    table->RegisterProperty("m_AnchoredPosition.y", &g_PseudoTypeFloat, &GetAnchoredPositionY,
                            &SetAnchoredPositionY, 0);
    TOLVO_RECT_LAYOUT_PROPERTY("m_AnchorMin.x", GetAnchorMin, SetAnchorMin, 0);
    TOLVO_RECT_LAYOUT_PROPERTY("m_AnchorMin.y", GetAnchorMin, SetAnchorMin, 1);
    TOLVO_RECT_LAYOUT_PROPERTY("m_AnchorMax.x", GetAnchorMax, SetAnchorMax, 0);
    TOLVO_RECT_LAYOUT_PROPERTY("m_AnchorMax.y", GetAnchorMax, SetAnchorMax, 1);
    TOLVO_RECT_LAYOUT_PROPERTY("m_SizeDelta.x", GetSizeDelta, SetSizeDelta, 0);
    TOLVO_RECT_LAYOUT_PROPERTY("m_SizeDelta.y", GetSizeDelta, SetSizeDelta, 1);
    TOLVO_RECT_LAYOUT_PROPERTY("m_Pivot.x", GetPivot, SetPivot, 0);
    TOLVO_RECT_LAYOUT_PROPERTY("m_Pivot.y", GetPivot, SetPivot, 1);
    animation->RegisterCustomBinding(RectTransform::GetClassType(), kRectTransformCustomBindingType, s_Binding);
}

void UnregisterRectTransformAnimationBindings()
{
    if (s_Binding == nullptr)
        return;
    TOLVO_DELETE(s_Binding->GetTable(), kMemAnimation);
    TOLVO_DELETE(s_Binding, kMemAnimation);
    s_Binding = nullptr;
}

IAnimationBinding* GetRectTransformAnimationBinding()
{
    return s_Binding;
}
