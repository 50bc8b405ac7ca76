#include "Runtime/Serialize/PPtrRemapSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializedObjectBytes.h"

namespace
{
// A node of a reference graph: one followed reference, one plain one, and a list the class flags as followed.
class TestGraphNode : public EditorExtension
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(TestGraphNode, EditorExtension)
    TestGraphNode(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<TestGraphNode>("TestGraphNode", 910020, "Tests", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Number, "m_Number");
        serializer.Transfer(m_Followed, "m_Followed", kFieldFollowReference | kFieldHideInEditor);
        serializer.Transfer(m_Plain, "m_Plain");
        serializer.Transfer(m_List, "m_List", kFieldFollowReference);
        serializer.Align();
        if ((serializer.GetFlags() & kSerializeIgnoreHierarchyLinks) == 0)
            serializer.TransferObjectPointer(m_Owner, "m_Owner", kFieldFollowReference);
    }
    int32_t m_Number = 0;
    PPtr<TestGraphNode> m_Followed;
    PPtr<TestGraphNode> m_Plain;
    dynamic_array<PPtr<TestGraphNode>> m_List;
    TestGraphNode* m_Owner = nullptr;
};
TestClassRegistration s_Register(&TestGraphNode::Register);

TestGraphNode* NewNode()
{
    EnsureObjectModelForTests();
    return static_cast<TestGraphNode*>(ProduceObject(TestGraphNode::GetClassType(), TestGraphNode::GetClassType(), 0,
                                                     kMemBaseObject, kCreateObjectDefault));
}

// Records every visited reference with its flags and maps ids through a table.
class RecordingFunctor : public PPtrRemapFunctor
{
public:
    InstanceID Remap(InstanceID id, uint32_t flags) override
    {
        m_Seen.push_back({id, flags});
        return id == m_From ? m_To : id;
    }
    struct Visit
    {
        InstanceID id;
        uint32_t flags;
    };
    std::vector<Visit> m_Seen;
    InstanceID m_From = 0;
    InstanceID m_To = 0;
};
} // namespace

TEST(PPtrRemapSerializer, VisitsReferencesWithTheirFlagsAndWritesBack)
{
    TestGraphNode* a = NewNode();
    TestGraphNode* b = NewNode();
    TestGraphNode* c = NewNode();
    a->m_Followed = PPtr<TestGraphNode>(b);
    a->m_Plain = PPtr<TestGraphNode>(c);
    a->m_List.push_back(PPtr<TestGraphNode>(c));
    a->m_Owner = b;

    RecordingFunctor functor;
    functor.m_From = c->GetInstanceID();
    functor.m_To = b->GetInstanceID();
    PPtrRemapSerializer observe(0, false);
    observe.SetFunctor(&functor);
    a->VirtualSerialize(observe);
    ASSERT_EQ(functor.m_Seen.size(), 4u);
    EXPECT_EQ(functor.m_Seen[0].flags, 0x41u);
    EXPECT_EQ(functor.m_Seen[1].flags, 0u);
    EXPECT_EQ(functor.m_Seen[2].flags, 0x40u); // the list's flag reaches its elements
    EXPECT_EQ(functor.m_Seen[3].id, b->GetInstanceID());
    EXPECT_EQ(a->m_Plain.GetInstanceID(), c->GetInstanceID()); // write-back off
    EXPECT_EQ(observe.GetCurrentFieldFlags(), 0u);

    PPtrRemapSerializer remap(0, true);
    remap.SetFunctor(&functor);
    a->VirtualSerialize(remap);
    EXPECT_EQ(a->m_Plain.GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(a->m_List[0].GetInstanceID(), b->GetInstanceID());
    EXPECT_EQ(a->m_Owner, b);

    // An object pointer remapped to an object of another class becomes null.
    TestWidget* widget = static_cast<TestWidget*>(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
    functor.m_From = b->GetInstanceID();
    functor.m_To = widget->GetInstanceID();
    a->VirtualSerialize(remap);
    EXPECT_EQ(a->m_Owner, nullptr);

    // Hierarchy links are left out with 0x4000.
    functor.m_Seen.clear();
    PPtrRemapSerializer noLinks(kSerializeIgnoreHierarchyLinks, false);
    noLinks.SetFunctor(&functor);
    a->VirtualSerialize(noLinks);
    EXPECT_EQ(functor.m_Seen.size(), 3u);
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c),
                      static_cast<Object*>(widget)})
        DeleteObject(o);
}

TEST(PPtrRemapSerializer, FieldFlagStack)
{
    PPtrRemapSerializer serializer(0, false);
    serializer.PushFieldFlags(0x40);
    serializer.PushFieldFlags(0x1);
    EXPECT_EQ(serializer.GetCurrentFieldFlags(), 0x41u);
    serializer.AddFieldFlags(0x100);
    EXPECT_EQ(serializer.GetCurrentFieldFlags(), 0x141u);
    serializer.PopFieldFlags();
    EXPECT_EQ(serializer.GetCurrentFieldFlags(), 0x40u);
    serializer.PopFieldFlags();
    serializer.PopFieldFlags(); // the bottom entry stays
    EXPECT_EQ(serializer.GetCurrentFieldFlags(), 0u);
}

TEST(ReferencedObjectCollection, FollowsFlaggedReferencesOnceInIdOrder)
{
    TestGraphNode* a = NewNode();
    TestGraphNode* b = NewNode();
    TestGraphNode* c = NewNode();
    TestGraphNode* plainOnly = NewNode();
    TestGraphNode* listed = NewNode();
    a->m_Followed = PPtr<TestGraphNode>(b);
    b->m_Followed = PPtr<TestGraphNode>(a); // a cycle
    b->m_List.push_back(PPtr<TestGraphNode>(listed));
    b->m_List.push_back(PPtr<TestGraphNode>(9999998)); // names no object
    a->m_Plain = PPtr<TestGraphNode>(plainOnly);
    listed->m_Owner = c;

    dynamic_array<Object*> objects;
    CollectReferencedObjects(*listed, objects);
    ASSERT_EQ(objects.size(), 2u);

    objects.clear();
    CollectReferencedObjects(*a, objects);
    std::vector<InstanceID> ids;
    for (Object* o : objects)
        ids.push_back(o->GetInstanceID());
    std::vector<InstanceID> expected = {a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID(),
                                        listed->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(c),
                      static_cast<Object*>(plainOnly), static_cast<Object*>(listed)})
        DeleteObject(o);
}

TEST(SerializedObjectBytes, WriteReadCompareAndCopy)
{
    TestGraphNode* a = NewNode();
    TestGraphNode* b = NewNode();
    a->m_Number = 5;
    for (int i = 0; i < 60; ++i)
        a->m_List.push_back(PPtr<TestGraphNode>(b));
    a->m_Owner = b;

    // 4 + 12 + 12 + 4 + 60 * 12 + 12 bytes cross several 256-byte blocks; owned storage ends at that size.
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToBytes(*a, bytes, 0));
    EXPECT_EQ(bytes.size(), 764u);
    EXPECT_EQ(bytes.capacity(), 764u);

    // Outside storage is left alone.
    uint8_t outside[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    dynamic_array<uint8_t> borrowed(outside, 8);
    ASSERT_TRUE(WriteObjectToBytes(*b, borrowed, 0));
    EXPECT_TRUE(borrowed.owns_data());
    EXPECT_EQ(outside[0], 1);

    EXPECT_FALSE(ObjectsHaveEqualSerializedData(*a, *b));
    ASSERT_TRUE(ReadObjectFromBytes(*b, bytes, 0));
    EXPECT_EQ(b->m_Number, 5);
    EXPECT_EQ(b->m_List.size(), 60u);
    EXPECT_EQ(b->m_Owner, b);

    // Comparison and copy ignore the hierarchy link.
    TestGraphNode* d = NewNode();
    d->m_Owner = a;
    EXPECT_FALSE(ObjectsHaveEqualSerializedData(*a, *d));
    CopySerializedDataIfDifferent(*a, *d);
    EXPECT_TRUE(ObjectsHaveEqualSerializedData(*a, *d));
    EXPECT_EQ(d->m_Owner, a);
    EXPECT_EQ(d->m_Number, 5);

    // Different classes: reported, nothing copied.
    TestWidget* widget = static_cast<TestWidget*>(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
    {
        LogTestCapture capture;
        CopySerializedData(*widget, *d);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message, "Source and Destination Types do not match");
    }

    // An empty array: the corrupt source is reported, fields read as zeros, no read error.
    {
        LogTestCapture capture;
        dynamic_array<uint8_t> empty;
        EXPECT_TRUE(ReadObjectFromBytes(*d, empty, 0));
        EXPECT_EQ(d->m_Number, 0);
        bool reading = false;
        for (const auto& entry : capture.Entries())
            reading |= entry.message == "Error while reading serialized data.";
        EXPECT_FALSE(reading);
        EXPECT_FALSE(capture.Entries().empty());
    }
    for (Object* o : {static_cast<Object*>(a), static_cast<Object*>(b), static_cast<Object*>(d),
                      static_cast<Object*>(widget)})
        DeleteObject(o);
}
