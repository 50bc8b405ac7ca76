// Transform persistence: the binary layout, round trips through every back end (binary, swapped, converting,
// type tree, reference remap), reading references of the wrong class, and the load-time consistency repair.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
// A transform's stored fields, written by hand in the binary layout (references as instance ids).
struct StoredTransform
{
    InstanceID gameObject = 0;
    float values[10] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1}; // rotation x y z w, position, scale
    std::vector<InstanceID> children;
    InstanceID father = 0;
};

template <class Writer = BinaryWriteSerializer>
dynamic_array<uint8_t> WriteStored(const StoredTransform& stored)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter cache(bytes);
    Writer writer(0);
    writer.GetCursor().Begin(&cache);
    InstanceID id = stored.gameObject;
    writer.TransferPPtr(id);
    for (float v : stored.values)
        writer.TransferPrimitive(v);
    writer.TransferPrimitive(static_cast<int32_t>(stored.children.size()));
    for (InstanceID child : stored.children)
    {
        id = child;
        writer.TransferPPtr(id);
    }
    writer.Align();
    id = stored.father;
    writer.TransferPPtr(id);
    writer.GetCursor().End();
    return bytes;
}

template <class Writer = BinaryWriteSerializer>
dynamic_array<uint8_t> WriteObject(Transform& object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter cache(bytes);
    Writer writer(flags);
    writer.GetCursor().Begin(&cache);
    object.Serialize(writer);
    writer.GetCursor().End();
    return bytes;
}

// Reads must succeed and consume every byte.
void ReadObject(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    EXPECT_TRUE(ReadObjectBytes(object, bytes, flags));
}

void ConvertingReadObject(Object& object, const TypeTree& stored, const dynamic_array<uint8_t>& bytes,
                          uint32_t flags = 0)
{
    EXPECT_TRUE(ConvertingReadObjectBytes(object, stored, bytes, flags));
}

class TransformSerializeTest : public TransformTest
{
protected:
    void TearDown() override
    {
        for (Transform* t : m_Raw)
        {
            // Reads may have pointed it at a live GameObject that does not list it.
            t->SetGameObjectInternal(nullptr);
            DeleteObject(t);
        }
        TransformTest::TearDown();
    }
    // A transform that was never awoken: no storage, no GameObject.
    Transform* Raw()
    {
        Transform* t = static_cast<Transform*>(
            ProduceObject(Transform::GetClassType(), Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        m_Raw.push_back(t);
        return t;
    }
    static std::vector<Transform*> Children(const Transform* t)
    {
        const dynamic_array<Transform*>& c = t->GetChildrenInternal();
        return std::vector<Transform*>(c.begin(), c.end());
    }
    std::vector<Transform*> m_Raw;
};

void ExpectLocals(const Transform& t, const Quaternionf& q, const Vector3f& p, const Vector3f& s)
{
    EXPECT_EQ(t.GetSerializedLocalRotation(), q);
    EXPECT_EQ(t.GetSerializedLocalPosition(), p);
    EXPECT_EQ(t.GetSerializedLocalScale(), s);
}
} // namespace

TEST_F(TransformSerializeTest, BinaryLayoutIsLocalsThenChildrenThenFather)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    root->SetLocalPositionRotationScale(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6));

    const dynamic_array<uint8_t> bytes = WriteObject(*root);
    StoredTransform expected;
    expected.gameObject = root->GetGameObjectPtr()->GetInstanceID();
    const float values[10] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 6};
    std::copy(values, values + 10, expected.values);
    expected.children = {a->GetInstanceID(), b->GetInstanceID()};
    const dynamic_array<uint8_t> handWritten = WriteStored(expected);
    ASSERT_EQ(bytes.size(), 12u + 40u + 4u + 2u * 12u + 12u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), handWritten.begin()));
}

TEST_F(TransformSerializeTest, BinaryRoundTripReadsLinksAndValuesAndResolvesOnlyTransforms)
{
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    GameObject* notATransform = root->GetGameObjectPtr();

    StoredTransform stored;
    stored.gameObject = child->GetGameObjectPtr()->GetInstanceID();
    const float values[10] = {0, 0, 1, 0, 7, 8, 9, 2, 2, 2};
    std::copy(values, values + 10, stored.values);
    // A child reference to a GameObject and one to nothing read as null; the parent is a real transform.
    stored.children = {child->GetInstanceID(), notATransform->GetInstanceID(), 0};
    stored.father = root->GetInstanceID();

    Transform* target = Raw();
    ReadObject(*target, WriteStored(stored));
    ExpectLocals(*target, Quaternionf(0, 0, 1, 0), Vector3f(7, 8, 9), Vector3f(2, 2, 2));
    EXPECT_EQ(target->GetGameObjectPtr(), child->GetGameObjectPtr());
    EXPECT_EQ(Children(target), (std::vector<Transform*>{child, nullptr, nullptr}));
    EXPECT_EQ(target->GetParent(), root);

    // A parent reference that names a GameObject reads as a root.
    stored.father = notATransform->GetInstanceID();
    stored.children.clear();
    stored.gameObject = 0;
    ReadObject(*target, WriteStored(stored));
    EXPECT_EQ(target->GetParent(), nullptr);
    EXPECT_TRUE(Children(target).empty());
}

TEST_F(TransformSerializeTest, WritingTakesTheLiveStorageValuesNotStaleCopies)
{
    Transform* t = Make("t");
    t->SetLocalPosition(Vector3f(5, 6, 7));
    t->SetLocalScale(Vector3f(3, 3, 3));
    ASSERT_NE(t->GetSerializedLocalPosition(), Vector3f(5, 6, 7));

    Transform* copy = Raw();
    ReadObject(*copy, WriteObject(*t));
    ExpectLocals(*copy, Quaternionf(0, 0, 0, 1), Vector3f(5, 6, 7), Vector3f(3, 3, 3));
}

TEST_F(TransformSerializeTest, IgnoringHierarchyLinksCopiesOnlyLocalValuesIntoTheStorage)
{
    Transform* source = Make("source");
    Make("sourceChild", source);
    source->SetLocalPosition(Vector3f(1, 1, 1));
    Transform* target = Make("target");
    Transform* targetChild = Make("targetChild", target);
    GameObject* targetOwner = target->GetGameObjectPtr();

    const dynamic_array<uint8_t> bytes = WriteObject(*source, kSerializeIgnoreHierarchyLinks);
    EXPECT_EQ(bytes.size(), 40u);
    ReadObject(*target, bytes, kSerializeIgnoreHierarchyLinks);
    EXPECT_EQ(target->GetLocalPosition(), Vector3f(1, 1, 1));
    EXPECT_EQ(target->GetGameObjectPtr(), targetOwner);
    EXPECT_EQ(Children(target), std::vector<Transform*>{targetChild});
    EXPECT_TRUE(ValidateTransformHierarchy(*target, *target->GetHierarchyNoSync()));
}

TEST_F(TransformSerializeTest, TypeTreeNamesTypesAndMetaFlags)
{
    Transform* t = Make("t");
    TypeTree tree;
    BuildObjectTypeTree(*t, tree, 0);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "Transform");

    struct Row
    {
        const char* path;
        const char* type;
        uint32_t meta;
    };
    const Row rows[] = {
        {"m_GameObject", "PPtr<GameObject>", 0x41},
        {"m_LocalRotation", "Quaternionf", 0x200000},
        {"m_LocalPosition", "Vector3f", 0x200000},
        {"m_LocalScale", "Vector3f", 0x200000},
        {"m_Children", "vector", 0x41},
        {"m_Children.Array.data", "PPtr<Transform>", 0x41},
        {"m_Children.Array.data.m_FileID", "int", 0x1},
        {"m_Children.Array.data.m_PathID", "SInt64", 0x1},
        {"m_Father", "PPtr<Transform>", 0x1},
        {"m_Father.m_FileID", "int", 0x1},
        {"m_Father.m_PathID", "SInt64", 0x1},
    };
    for (const Row& row : rows)
    {
        const TypeTreeIterator node = FindTypeTreeNodeByPath(tree.Root(), row.path);
        ASSERT_FALSE(node.IsNull()) << row.path;
        EXPECT_STREQ(node.Type(), row.type) << row.path;
        // The builder passes a node's flags on to its children and adds alignment bits: check for the row's.
        EXPECT_EQ(node.GetNode().m_MetaFlag & row.meta, row.meta) << row.path;
    }
    EXPECT_EQ(FindTypeTreeNodeByPath(tree.Root(), "m_LocalRotation.x").GetNode().m_ByteSize, 4);

    // With hierarchy links ignored the tree holds the three vectors only.
    TypeTree noLinks;
    BuildObjectTypeTree(*t, noLinks, kSerializeIgnoreHierarchyLinks);
    EXPECT_EQ(noLinks.Root().ChildCount(), 3);
}

TEST_F(TransformSerializeTest, ConvertingReadOfSameAndSwappedData)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    root->SetLocalPositionRotationScale(Vector3f(1.5f, -2, 3), Quaternionf(0, 1, 0, 0), Vector3f(1, 2, 3));
    TypeTree tree;
    BuildObjectTypeTree(*root, tree, 0);

    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        const dynamic_array<uint8_t> bytes =
            swapped ? WriteObject<SwappedBinaryWriteSerializer>(*root) : WriteObject(*root);
        Transform* target = Raw();
        ConvertingReadObject(*target, tree, bytes, swapped ? uint32_t(kSerializeSwapEndianness) : 0u);
        ExpectLocals(*target, Quaternionf(0, 1, 0, 0), Vector3f(1.5f, -2, 3), Vector3f(1, 2, 3));
        EXPECT_EQ(Children(target), (std::vector<Transform*>{a, b}));
        EXPECT_EQ(target->GetParent(), nullptr);
        EXPECT_EQ(target->GetGameObjectPtr(), root->GetGameObjectPtr());
    }

    // A stored layout without the links leaves them as they are.
    TypeTree localsOnly;
    BuildObjectTypeTree(*root, localsOnly, kSerializeIgnoreHierarchyLinks);
    Transform* keeper = Raw();
    ReadObject(*keeper, WriteObject(*a));
    ConvertingReadObject(*keeper, localsOnly, WriteObject(*root, kSerializeIgnoreHierarchyLinks));
    EXPECT_EQ(keeper->GetParent(), root);
    EXPECT_EQ(keeper->GetSerializedLocalPosition(), Vector3f(1.5f, -2, 3));
}

TEST_F(TransformSerializeTest, RemapSeesChildrenThenParentWithTheirFlagsAndKeepsOnlyTransforms)
{
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    Transform* grandchild = Make("grandchild", child);

    struct Recorder : PPtrRemapFunctor
    {
        std::vector<std::pair<InstanceID, uint32_t>> seen;
        InstanceID replacement = 0;
        InstanceID Remap(InstanceID id, uint32_t flags) override
        {
            seen.emplace_back(id, flags);
            return replacement != 0 ? replacement : id;
        }
    } recorder;
    PPtrRemapSerializer observe(0, false);
    observe.SetFunctor(&recorder);
    child->VirtualSerialize(observe);
    const std::vector<std::pair<InstanceID, uint32_t>> expected = {
        {child->GetGameObjectPtr()->GetInstanceID(), 0x41}, {grandchild->GetInstanceID(), 0x41},
        {root->GetInstanceID(), 0x1}};
    EXPECT_EQ(recorder.seen, expected);

    // Written back, references to something that is not a transform become null (on a detached copy).
    Transform* copy = Raw();
    ReadObject(*copy, WriteObject(*child));
    recorder.seen.clear();
    recorder.replacement = root->GetGameObjectPtr()->GetInstanceID();
    PPtrRemapSerializer remap(kSerializeIgnoreHierarchyLinks, true);
    remap.SetFunctor(&recorder);
    copy->VirtualSerialize(remap);
    EXPECT_TRUE(recorder.seen.empty());
    PPtrRemapSerializer remapLinks(0, true);
    remapLinks.SetFunctor(&recorder);
    copy->VirtualSerialize(remapLinks);
    EXPECT_EQ(Children(copy), std::vector<Transform*>{nullptr});
    EXPECT_EQ(copy->GetParent(), nullptr);
}

TEST_F(TransformSerializeTest, ConsistencyRepairsValuesAndRotations)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        Quaternionf storedRotation;
        Vector3f storedPosition;
        Vector3f storedScale;
        Quaternionf rotation;
        Vector3f position;
        Vector3f scale;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0, 2}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}},
        {{0, 0, 0, 1.000005f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1.000005f}, {0, 0, 0}, {1, 1, 1}},
        {{0, 0, 3, 4}, {nan, 1, 2}, {inf, 1, 1}, {0, 0, 0.6f, 0.8f}, {0, 1, 2}, {0, 1, 1}},
        {{nan, 0, 0, -inf}, {1, -inf, 1}, {1, 1, 1}, {0, 0, 0, 1}, {1, 0, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        Transform* t = Raw();
        t->SetSerializedLocalValues(c.storedPosition, c.storedRotation, c.storedScale);
        t->CheckConsistency();
        EXPECT_TRUE(RotationNear(t->GetSerializedLocalRotation(), c.rotation, 1e-7f));
        EXPECT_EQ(t->GetSerializedLocalPosition(), c.position);
        EXPECT_EQ(t->GetSerializedLocalScale(), c.scale);
    }
}

TEST_F(TransformSerializeTest, ConsistencyRepairsChildLinks)
{
    Transform* parent = Raw();
    Transform* a = Raw();
    Transform* b = Raw();
    Transform* c = Raw();
    Transform* other = Raw();
    auto load = [](Transform* t, std::vector<InstanceID> children, InstanceID father) {
        StoredTransform stored;
        stored.children = std::move(children);
        stored.father = father;
        ReadObject(*t, WriteStored(stored));
    };
    load(a, {}, parent->GetInstanceID());
    load(b, {}, parent->GetInstanceID());
    load(c, {}, other->GetInstanceID());

    LogTestCapture log;
    load(parent, {a->GetInstanceID(), a->GetInstanceID(), b->GetInstanceID(), a->GetInstanceID()}, 0);
    parent->CheckConsistency();
    EXPECT_EQ(Children(parent), (std::vector<Transform*>{a, b}));
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(
        log.Entries()[0].message,
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent");
    EXPECT_EQ(log.Entries()[0].mode & kLogModeError, kLogModeError);

    log.Clear();
    load(parent, {0, c->GetInstanceID()}, 0);
    parent->CheckConsistency();
    EXPECT_TRUE(Children(parent).empty());
    const std::vector<LogTestCapture::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), 3u); // the first capture's entry is still recorded
    EXPECT_EQ(entries[1].message, "CheckConsistency: Transform child can't be loaded");
    EXPECT_EQ(entries[2].message, "CheckConsistency: Transform child has another parent");

    // A child whose parent does not list it is appended to the parent's children.
    c->CheckConsistency();
    EXPECT_EQ(Children(other), std::vector<Transform*>{c});
    c->CheckConsistency();
    EXPECT_EQ(Children(other), std::vector<Transform*>{c});
}
