// `RectTransform`: the transform of 2D layout objects. Besides its local values it describes a rectangle placed
// in its parent's rectangle by anchors, a pivot, an anchored position and a size delta. Layout changes derive the
// rectangle and the local x and y at once (children follow, and hear "OnRectTransformDimensionsChange"); moves
// by other means are recorded by a change-dispatch system and turned back into the anchored position lazily,
// once per frame ("PostLateUpdate/UpdateRectTransform") or before any layout value is read or written.
#pragma once

#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Transform/Transform.h"

// Reported (warning) when fitting to a sprite whose pixels-per-unit value is zero; nothing is changed.
extern const char* const kRectTransformSpriteZeroPixelsPerUnitMessage;

// UpdateRect result bits.
enum : uint32_t
{
    kRectTransformLocalPositionChanged = 1,
    kRectTransformRectChanged = 2
};

class RectTransform : public Transform
{
    TOLVO_DECLARE_OBJECT_CLASS(RectTransform, Transform)

    static constexpr int32_t kClassID = 224;

    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    ~RectTransform() override;

    static void RegisterClass(const char* module);
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(int mode) override;
    void Reset() override;
    void ResetWithContext() override;
    void Deactivate(int operation) override;
    void ResetAfterReplace() override;

    // Layout core.
    uint32_t UpdateRect();
    void UpdateChildren(bool notify);
    void UpdateAndNotifyDimensionsChange(bool notify);
    void UpdateIfNeeded();
    // The `rect` getter: the rectangle in the transform's own space, brought up to date first.
    Rectf UpdateIfDirty();
    Rectf GetRect() { return UpdateIfDirty(); }
    void ProcessPositionChanges();
    void UpdateAnchoredPositionFromLocalPosition();
    // The hierarchy-change callback for re-parented rect transforms.
    static void OnParentChanged(const TransformAccess* transforms, int count);

    // Layout values.
    Vector2f GetAnchoredPosition();
    Vector2f GetAnchorMin() const { return m_AnchorMin; }
    Vector2f GetAnchorMax() const { return m_AnchorMax; }
    Vector2f GetSizeDelta() const { return m_SizeDelta; }
    Vector2f GetPivot() const { return m_Pivot; }
    void SetAnchorMin(const Vector2f& value) { SetLayoutValue(m_AnchorMin, value); }
    void SetAnchorMax(const Vector2f& value) { SetLayoutValue(m_AnchorMax, value); }
    void SetAnchoredPosition(const Vector2f& value) { SetLayoutValue(m_AnchoredPosition, value); }
    void SetSizeDelta(const Vector2f& value) { SetLayoutValue(m_SizeDelta, value); }
    void SetPivot(const Vector2f& value) { SetLayoutValue(m_Pivot, value); }
    // Stores the anchored position only (a rect transform taking over a replaced transform's local x and y).
    void SetAnchoredPositionWithoutNotification(const Vector2f& value) { m_AnchoredPosition = value; }
    // Kept nowhere: the setters do nothing, the getters answer null and 0.
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenByObject(Object*) {}
    uint32_t GetDrivenProperties() const { return 0; }
    void SetDrivenProperties(uint32_t) {}

    // Geometry.
    void GetWorldPositionAndSize(Vector3f& position, Vector2f& size);
    void SetWorldPositionAndSize(const Vector3f& position, const Vector2f& size, bool notify);
    void GetLocalCorners(Vector3f corners[4]);
    void GetWorldCorners(Vector3f corners[4]);

    bool IsRectDirty() const { return m_RectDirty; }
    const Rectf& GetCachedRectNoUpdate() const { return m_CachedRect; }

    // Class-level state (set by InitializeClass).
    static int32_t GetPositionSystem() { return s_PositionSystem; }
    static uint64_t GetPositionSystemMask() { return s_PositionSystem >= 0 ? uint64_t(1) << s_PositionSystem : 0; }
    static int32_t GetParentSystem() { return s_ParentSystem; }
    static int32_t GetUpdateDepth() { return s_UpdateDepth; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    void SetLayoutValue(Vector2f& member, const Vector2f& value);
    // The parent's rectangle (brought up to date when dirty), or zero when the parent is no rect transform.
    Rectf GetParentRect();
    Vector2f CalculateAnchorReference(const Rectf& parent) const;
    void SetDefaultLayoutValues();
    // One depth increment with the position processing the layout operations share.
    void EnterLayoutUpdate();

    Rectf m_CachedRect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
    bool m_PositionFromAnchorsPending = false;
    bool m_RectDirty = true;

    static int32_t s_UpdateDepth;
    static int32_t s_PositionSystem;
    static int32_t s_ParentSystem;
};

// Turns every recorded move of a rect transform since the last call into its anchored position; the native
// function of "PostLateUpdate/UpdateRectTransform".
void UpdateRectTransforms();

// Floats within 10 units in the last place (same sign), or equal (+0 equals -0); NaN never is.
bool RectTransformNearlyEqual(float a, float b);
inline bool RectTransformNearlyEqual(const Vector2f& a, const Vector2f& b)
{
    return RectTransformNearlyEqual(a.x, b.x) && RectTransformNearlyEqual(a.y, b.y);
}
