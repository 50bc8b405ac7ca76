// RectTransform: the rectangle and local position derived from anchors, the lazy derivation back from moves
// (on demand and per frame), notification order, re-parenting with world values kept, the serialized layout
// with its former field name, and fitting to a sprite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Startup/PlayerLoopCallbacks.h"
#include "Runtime/Transform/RectTransformTestSupport.h"

namespace
{
float NextUp(float value, int ulps)
{
    for (int i = 0; i < ulps; ++i)
        value = std::nextafter(value, std::numeric_limits<float>::infinity());
    return value;
}

bool RectEquals(const Rectf& a, const Rectf& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// A stored layout of an older version: the anchored position under its former name, nothing else.
struct FormerRectLayout
{
    Vector2f anchorMin{0.0f, 0.0f};
    Vector2f anchorMax{1.0f, 1.0f};
    Vector2f position{7.0f, -3.0f};
    Vector2f sizeDelta{10.0f, 20.0f};
    Vector2f pivot{0.0f, 1.0f};
    static const char* GetTypeString() { return "RectTransform"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(anchorMin, "m_AnchorMin");
        serializer.Transfer(anchorMax, "m_AnchorMax");
        serializer.Transfer(position, "m_Position");
        serializer.Transfer(sizeDelta, "m_SizeDelta");
        serializer.Transfer(pivot, "m_Pivot");
    }
};
} // namespace

TEST(RectTransformNearlyEqual, UnitsInTheLastPlace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float a, b;
        bool expected;
    };
    const Case cases[] = {
        {1.0f, NextUp(1.0f, 10), true},   {1.0f, NextUp(1.0f, 11), false}, {-1.0f, -NextUp(1.0f, 10), true},
        {-1.0f, -NextUp(1.0f, 11), false}, {0.0f, -0.0f, true},            {1e-45f, -1e-45f, false},
        {nan, nan, false},                 {nan, 1.0f, false},             {100.0f, 100.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectTransformNearlyEqual(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST_F(RectTransformTest, StretchedChildUnderParentRectangle)
{
    Transform* canvas = Make("canvas");
    RectTransform* parent = MakeRect("parent", canvas);
    parent->SetPivot(Vector2f(0, 0));
    parent->SetSizeDelta(Vector2f(200, 100));
    // A rect transform under a plain transform: the rectangle is the size delta, the position the anchored one.
    EXPECT_TRUE(RectEquals(parent->GetRect(), Rectf(0, 0, 200, 100)));
    parent->SetAnchoredPosition(Vector2f(5, 6));
    EXPECT_EQ(parent->GetLocalPosition(), Vector3f(5, 6, 0));

    RectTransform* child = MakeRect("child", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(1, 1));
    child->SetSizeDelta(Vector2f(-20, -20));
    child->SetAnchoredPosition(Vector2f(3, 4));
    EXPECT_TRUE(RectEquals(child->GetRect(), Rectf(-90, -40, 180, 80)));
    EXPECT_EQ(child->GetLocalPosition(), Vector3f(3 + 100, 4 + 50, 0));

    Vector3f corners[4];
    child->GetLocalCorners(corners);
    EXPECT_EQ(corners[0], Vector3f(-90, -40, 0));
    EXPECT_EQ(corners[2], Vector3f(90, 40, 0));
    child->GetWorldCorners(corners);
    EXPECT_TRUE(VectorNear(corners[0], Vector3f(5 + 103 - 90, 6 + 54 - 40, 0)));
}

TEST_F(RectTransformTest, NotificationsOnlyForRectangleChangesDeepestFirst)
{
    RectTransform* parent = MakeRect("parent");
    RectTransform* child = MakeRect("child", parent);
    RectTransform* grandchild = MakeRect("grandchild", child);
    for (RectTransform* r : {child, grandchild})
    {
        r->SetAnchorMin(Vector2f(0, 0));
        r->SetAnchorMax(Vector2f(1, 1));
        r->SetSizeDelta(Vector2f(0, 0));
    }
    ClearLog();

    // Only the local position changes: no dimensions message.
    child->SetAnchoredPosition(Vector2f(10, 10));
    EXPECT_TRUE(Log().empty());
    // Within 10 units in the last place: nothing at all.
    const Vector3f before = child->GetLocalPosition();
    child->SetAnchoredPosition(Vector2f(NextUp(10.0f, 3), 10));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(10, 10));
    EXPECT_EQ(child->GetLocalPosition(), before);

    parent->SetSizeDelta(Vector2f(300, 300));
    const std::vector<std::string> expected = {"grandchild:OnRectTransformDimensionsChange",
                                               "child:OnRectTransformDimensionsChange",
                                               "parent:OnRectTransformDimensionsChange"};
    EXPECT_EQ(Log(), expected);
    EXPECT_TRUE(RectEquals(grandchild->GetRect(), Rectf(-150, -150, 300, 300)));
    EXPECT_EQ(RectTransform::GetUpdateDepth(), 0);
}

TEST_F(RectTransformTest, MovesAreTurnedIntoAnchoredPositionsOnDemandAndPerFrame)
{
    RectTransform* parent = MakeRect("parent");
    RectTransform* child = MakeRect("child", parent);
    child->SetAnchorMin(Vector2f(0, 0));
    child->SetAnchorMax(Vector2f(0, 0));
    // Parent rectangle (-50, -50, 100, 100): the anchor point is (-50, -50).
    child->SetLocalPosition(Vector3f(10, 20, 3));
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(60, 70));

    // Moving the parent leaves a record on the child too; the frame update consumes every record.
    parent->SetLocalPosition(Vector3f(1, 1, 0));
    child->SetLocalPosition(Vector3f(0, 0, 0));
    TransformHierarchy* h = child->GetHierarchyNoSync();
    const uint64_t bit = RectTransform::GetPositionSystemMask();
    ASSERT_NE(h->systemChanged[child->GetHierarchyIndex()] & bit, 0u);
    ASSERT_NE(GetPlayerLoopCallbacks().PostLateUpdate_UpdateRectTransform, nullptr);
    PlayerLoop_PostLateUpdate_UpdateRectTransform();
    EXPECT_EQ(h->systemChanged[child->GetHierarchyIndex()] & bit, 0u);
    EXPECT_EQ(h->systemChanged[parent->GetHierarchyIndex()] & bit, 0u);
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2f(50, 50));
    EXPECT_EQ(parent->GetAnchoredPosition(), Vector2f(1, 1));
    // The derivation's own writes leave no record.
    child->SetSizeDelta(Vector2f(40, 40));
    EXPECT_EQ(h->systemChanged[child->GetHierarchyIndex()] & bit, 0u);
}

TEST_F(RectTransformTest, ReparentingKeepsWorldPositionAndSize)
{
    RectTransform* a = MakeRect("a");
    RectTransform* b = MakeRect("b");
    b->SetSizeDelta(Vector2f(400, 50));
    b->SetLocalPosition(Vector3f(30, -10, 0));
    RectTransform* item = MakeRect("item", a);
    item->SetAnchorMin(Vector2f(0, 0));
    item->SetAnchorMax(Vector2f(1, 1));
    item->SetSizeDelta(Vector2f(-10, -10));
    item->SetAnchoredPosition(Vector2f(5, 5));
    Vector3f position;
    Vector2f size;
    item->GetWorldPositionAndSize(position, size);
    EXPECT_EQ(size, Vector2f(90, 90));

    ClearLog();
    ASSERT_TRUE(item->SetParent(b, kWorldPositionStays));
    Vector3f newPosition;
    Vector2f newSize;
    item->GetWorldPositionAndSize(newPosition, newSize);
    EXPECT_TRUE(VectorNear(newPosition, position));
    EXPECT_EQ(newSize, size);
    EXPECT_EQ(item->GetSizeDelta(), Vector2f(90 - 400, 90 - 50));
    EXPECT_EQ(RectTransform::GetUpdateDepth(), 0);
}

TEST_F(RectTransformTest, SerializedLayoutAndFormerFieldName)
{
    RectTransform* source = MakeRect("source");
    source->SetAnchorMin(Vector2f(0.25f, 0.5f));
    source->SetPivot(Vector2f(1, 0));
    source->SetSizeDelta(Vector2f(12, 34));
    TypeTree tree;
    BuildObjectTypeTree(*source, tree, kSerializeIgnoreHierarchyLinks);
    EXPECT_STREQ(tree.Root().Type(), "RectTransform");
    const char* const names[] = {"m_LocalRotation", "m_LocalPosition", "m_LocalScale", "m_AnchorMin",
                                 "m_AnchorMax",     "m_AnchoredPosition", "m_SizeDelta", "m_Pivot"};
    int index = 0;
    for (TypeTreeIterator n = tree.Root().FirstChild(); !n.IsNull(); n = n.NextSibling(), ++index)
    {
        ASSERT_LT(index, 8);
        EXPECT_STREQ(n.Name(), names[index]);
        EXPECT_NE(n.GetNode().m_MetaFlag & kTransformVectorFieldMetaFlags, 0u);
    }
    EXPECT_EQ(index, 8);
    EXPECT_STREQ(FindTypeTreeNodeByPath(tree.Root(), "m_Pivot").Type(), "Vector2f");
    EXPECT_EQ(FindTypeTreeNodeByPath(tree.Root(), "m_Pivot.y").GetNode().m_ByteSize, 4);

    // Binary round trip into another rect transform: the layout arrives and the rectangle is recomputed.
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source, kSerializeIgnoreHierarchyLinks);
    EXPECT_EQ(bytes.size(), 40u + 5u * 8u);
    RectTransform* target = MakeRect("target");
    EXPECT_TRUE(ReadObjectBytes(*target, bytes, kSerializeIgnoreHierarchyLinks));
    EXPECT_TRUE(target->IsRectDirty());
    EXPECT_EQ(target->GetPivot(), Vector2f(1, 0));
    EXPECT_TRUE(RectEquals(target->GetRect(), Rectf(-12, 0, 12, 34)));

    // Data of the former layout: "m_Position" fills the anchored position.
    FormerRectLayout former;
    const TypeTree formerTree = BuildValueTypeTree(former);
    const std::vector<uint8_t> formerBytes = WriteValueBytes(former);
    EXPECT_TRUE(ConvertingReadObjectBytes(*target, formerTree, formerBytes)); // not failed, and everything read
    EXPECT_EQ(target->GetAnchoredPosition(), Vector2f(7, -3));
    EXPECT_EQ(target->GetSizeDelta(), Vector2f(10, 20));
}

TEST_F(RectTransformTest, FittingToASprite)
{
    struct FakeSprites : SpriteLayoutInterface
    {
        Component* renderer = nullptr;
        InstanceID sprite = 0;
        float pixelsPerUnit = 100.0f;
        Component* QuerySpriteRenderer(GameObject&) override { return renderer; }
        InstanceID GetRendererSprite(Component&) override { return sprite; }
        Vector2f GetSpriteRectSize(Object&) override { return Vector2f(64, 32); }
        float GetSpritePixelsPerUnit(Object&) override { return pixelsPerUnit; }
        AABB CalculateSpriteBounds(Object&, const Vector2f&, bool, bool) override
        {
            return AABB(Vector3f(0.16f, 0.08f, 0), Vector3f(0.32f, 0.16f, 0));
        }
    } sprites;
    SpriteLayoutInterface* previous = GetSpriteLayoutInterface();
    SetSpriteLayoutInterface(&sprites);

    RectTransform* rect = MakeRect("sprite");
    // No sprite renderer: nothing happens.
    rect->ResetWithContext();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(100, 100));

    // A renderer without a sprite: one unit square.
    sprites.renderer = rect;
    rect->ResetWithContext();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(1, 1));
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.5f, 0.5f));

    // 64 x 32 pixels at 100 pixels per unit; the pivot is the bounds' lower-left corner, negated.
    sprites.sprite = rect->GetGameObjectPtr()->GetInstanceID();
    rect->ResetWithContext();
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(0.64f, 0.32f));
    EXPECT_TRUE(RectTransformNearlyEqual(rect->GetPivot(), Vector2f(0.25f, 0.25f)));

    // Zero pixels per unit is refused with a warning and changes nothing.
    sprites.pixelsPerUnit = 0.0f;
    rect->SetSizeDelta(Vector2f(5, 5));
    {
        LogTestCapture log;
        rect->ResetWithContext();
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].message, "RectTransform cannot fit to a sprite whose pixels per unit is zero.");
    }
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(5, 5));
    EXPECT_EQ(RectTransform::GetUpdateDepth(), 0);
    SetSpriteLayoutInterface(previous);
}
