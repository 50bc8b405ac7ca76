#include "Runtime/BaseClasses/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

namespace
{
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectModelForTests(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }
    template <class T>
    T* Make(InstanceID id = 0)
    {
        Object* object = ProduceObject(T::GetClassType(), T::GetClassType(), id, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }
    void Forget(Object* object) { m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), object)); }
    std::vector<Object*> m_Objects;
};

std::vector<std::string> g_EventLog;
void LogEvent(void* userData, void*, int eventType)
{
    g_EventLog.push_back(std::string(static_cast<const char*>(userData)) + ":" + std::to_string(eventType));
}
}

TEST_F(ObjectTest, RunTimeIdsStepDownByTwoAndRegister)
{
    TestWidget* a = Make<TestWidget>();
    TestWidget* b = Make<TestWidget>();
    EXPECT_LT(a->GetInstanceID(), -10);
    EXPECT_EQ(a->GetInstanceID() % 2, 0);
    EXPECT_EQ(b->GetInstanceID(), a->GetInstanceID() - 2);
    EXPECT_EQ(PPtrToObject(a->GetInstanceID()), a);
    EXPECT_EQ(a->GetCachedType(), TestWidget::GetClassType());
    EXPECT_EQ(a->GetMemoryLabel(), kMemBaseObject);
    EXPECT_TRUE(a->Is<NamedObject>());
    EXPECT_FALSE(a->Is<TestGadget>());
    EXPECT_EQ(Object::GetOffsetOfInstanceIDInCPlusPlusObject(), static_cast<int32_t>(sizeof(void*)));
}

TEST_F(ObjectTest, ProduceRefusesAnotherBaseAndLeavesNoEntry)
{
    const uint32_t index = TestWidget::GetClassType()->GetRuntimeTypeIndex();
    const uint32_t before = Object::CountObjectsOfExactType(index);
    EXPECT_EQ(ProduceObject(GameManager::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                            kCreateObjectDefault),
              nullptr);
    EXPECT_EQ(ProduceObject(Object::GetClassType(), nullptr, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_EQ(Object::CountObjectsOfExactType(index), before);
}

TEST_F(ObjectTest, ProduceWithAnIdAndModes)
{
    TestWidget* registered = Make<TestWidget>(1000002);
    EXPECT_EQ(registered->GetInstanceID(), 1000002);
    EXPECT_EQ(FindInstanceIDInObjectMap(1000002), registered);

    // Produced off the main thread: not findable until it is registered.
    Object* loaded = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 1000004, kMemBaseObject,
                                   kCreateObjectFromNonMainThread);
    ASSERT_NE(loaded, nullptr);
    m_Objects.push_back(loaded);
    EXPECT_EQ(FindInstanceIDInObjectMap(1000004), nullptr);
    Object::RegisterInstanceIDLocked(loaded);
    EXPECT_EQ(FindInstanceIDInObjectMap(1000004), loaded);

    // A second object under a registered id is refused by the map, and deleting it leaves the first in place.
    Object* duplicate = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 1000002,
                                      kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(FindInstanceIDInObjectMap(1000002), registered);
    DeleteObject(duplicate);
    EXPECT_EQ(FindInstanceIDInObjectMap(1000002), registered);
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(TestWidget::GetClassType(), found);
    EXPECT_NE(std::find(found.begin(), found.end(), registered), found.end());
}

TEST_F(ObjectTest, FindObjectsOfTypeCoversDescendantsAndSorts)
{
    TestWidget* fromFile = Make<TestWidget>(1000010);
    TestWidget* widget = Make<TestWidget>();
    TestGadget* gadget = Make<TestGadget>();
    dynamic_array<Object*> found;
    Object::FindObjectsOfType(NamedObject::GetClassType(), found, true);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], gadget);
    EXPECT_EQ(found[1], widget);
    EXPECT_EQ(found[2], fromFile);

    dynamic_array<InstanceID> gadgets;
    Object::FindInstanceIDsOfType(TestGadget::GetClassType(), gadgets);
    ASSERT_EQ(gadgets.size(), 1u);
    EXPECT_EQ(gadgets[0], gadget->GetInstanceID());

    dynamic_array<InstanceID> ids;
    Object::FindInstanceIDsOfTypes(ids, TestWidget::GetClassType(), TestGadget::GetClassType(), nullptr);
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(ObjectTest, LookupsOfMissingIds)
{
    EXPECT_EQ(LoadObjectForInstanceID(0), nullptr);
    EXPECT_EQ(LoadObjectForInstanceID(-123456), nullptr);
    EXPECT_EQ(PPtrToObject(0), nullptr);
    EXPECT_EQ(InstanceIDToObjectThreadSafe(-99998, true), nullptr);
    EXPECT_FALSE(IsObjectAvailable(-99998));

    TestWidget* widget = Make<TestWidget>();
    InstanceID ids[] = {widget->GetInstanceID(), -99998, 0};
    ZeroLoadedInstanceIDs(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], -99998);

    // A reference to an object of another class answers null.
    TagManager* tags = Make<TagManager>();
    PPtr<TestWidget> wrongClass(tags->GetInstanceID());
    EXPECT_EQ(wrongClass.Get(), nullptr);
    PPtr<NamedObject> right(widget->GetInstanceID());
    EXPECT_EQ(right.Get(), widget);
}

TEST_F(ObjectTest, DeletingAPersistentObjectForgetsIt)
{
    SerializedObjectManager& manager = GetSerializedObjectManager();
    const InstanceID id = manager.PathAndLocalIDToInstanceID("assets/level1", 5);
    ASSERT_GT(id, 0);
    EXPECT_EQ(id % 2, 0);
    EXPECT_EQ(manager.PathAndLocalIDToInstanceID("assets/level1", 5), id);
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(manager.InstanceIDToIdentifier(id, identifier));

    Object* object = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), id, kMemBaseObject,
                                   kCreateObjectDefault);
    Object::SetIsPersistent(object, true);
    DeleteObject(object);
    EXPECT_TRUE(manager.IsDestroyed(identifier.serializedFileIndex, 5));
    EXPECT_FALSE(manager.InstanceIDToIdentifier(id, identifier));
    EXPECT_EQ(PPtrToObject(id), nullptr);
}

TEST_F(ObjectTest, BatchDeletionSkipsMissingIds)
{
    std::vector<InstanceID> ids;
    for (int i = 0; i < 300; ++i)
    {
        ids.push_back(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                    kCreateObjectDefault)
                          ->GetInstanceID());
        if (i % 100 == 0)
            ids.push_back(-7); // never handed out
    }
    DeleteObjectsByInstanceID(ids.data(), static_cast<int>(ids.size()));
    for (InstanceID id : ids)
        EXPECT_EQ(FindInstanceIDInObjectMap(id), nullptr);
}

TEST_F(ObjectTest, DeleteBatchCapsItsCapacityAndFlushesItsCount)
{
    Object* storage[kObjectDeleteBatchSize] = {};
    ObjectDeleteBatch batch;
    batch.Init(storage, 1000);
    EXPECT_EQ(batch.capacity, 256u);
    EXPECT_EQ(batch.count, 0u);
    batch.Init(storage, 3);
    EXPECT_EQ(batch.capacity, 3u);

    std::vector<InstanceID> ids;
    for (int i = 0; i < 3; ++i)
    {
        TestWidget* widget = Make<TestWidget>();
        Forget(widget);
        ids.push_back(widget->GetInstanceID());
        // One entry left null: skipped.
        storage[batch.count++] = i == 1 ? nullptr : widget;
    }
    TestWidget* kept = Make<TestWidget>();
    batch.Flush();
    EXPECT_EQ(batch.count, 3u); // the caller resets it
    EXPECT_EQ(FindInstanceIDInObjectMap(ids[0]), nullptr);
    EXPECT_NE(FindInstanceIDInObjectMap(ids[1]), nullptr); // its object was never in the batch
    EXPECT_EQ(FindInstanceIDInObjectMap(ids[2]), nullptr);
    EXPECT_EQ(FindInstanceIDInObjectMap(kept->GetInstanceID()), kept);
    DeleteObjectsByInstanceID(&ids[1], 1);
}

TEST_F(ObjectTest, DestructionDeliversEventTwoNewestFirst)
{
    g_EventLog.clear();
    TestWidget* widget = Make<TestWidget>();
    Forget(widget);
    widget->AddEvent(&LogEvent, const_cast<char*>("first"));
    widget->AddEvent(&LogEvent, const_cast<char*>("second"));
    const uint32_t live = GetEventManager().GetLiveEntryCount();
    DeleteObject(widget);
    EXPECT_EQ(g_EventLog, (std::vector<std::string>{"second:2", "first:2"}));
    EXPECT_EQ(GetEventManager().GetLiveEntryCount(), live - 2);
}

namespace
{
struct EventFixture
{
    TestWidget* widget;
    std::vector<std::string> calls;
};
EventFixture* g_Fixture = nullptr;
char kSelf[] = "self";
char kNext[] = "next";
char kAdder[] = "adder";
char kAdded[] = "added";

void Recorder(void* userData, void*, int)
{
    g_Fixture->calls.push_back(static_cast<const char*>(userData));
}
void RemovesItself(void* userData, void*, int)
{
    Recorder(userData, nullptr, 0);
    g_Fixture->widget->RemoveEvent(&RemovesItself, userData);
}
void RemovesNext(void* userData, void*, int)
{
    Recorder(userData, nullptr, 0);
    g_Fixture->widget->RemoveEvent(&Recorder, kNext);
}
void AddsOne(void* userData, void*, int)
{
    Recorder(userData, nullptr, 0);
    g_Fixture->widget->AddEvent(&Recorder, kAdded);
}
}

TEST_F(ObjectTest, ListenersChangingDuringDelivery)
{
    EventFixture fixture{Make<TestWidget>(), {}};
    g_Fixture = &fixture;
    TestWidget* widget = fixture.widget;
    const uint32_t live = GetEventManager().GetLiveEntryCount();

    // Delivery order is newest first: adder, remover-of-next, self, next.
    widget->AddEvent(&Recorder, kNext);
    widget->AddEvent(&RemovesItself, kSelf);
    widget->AddEvent(&RemovesNext, const_cast<char*>("remover"));
    widget->AddEvent(&AddsOne, kAdder);
    widget->InvokeEvent(kObjectEventBecameVisible);
    EXPECT_EQ(fixture.calls, (std::vector<std::string>{"adder", "remover", "self"}));
    EXPECT_FALSE(widget->HasEvent(&RemovesItself, kSelf));
    EXPECT_FALSE(widget->HasEvent(&Recorder, kNext));
    EXPECT_TRUE(widget->HasEvent(&Recorder, kAdded));
    // Entries removed during the walk were given back: three listeners remain.
    EXPECT_EQ(GetEventManager().GetLiveEntryCount(), live + 3);

    fixture.calls.clear();
    widget->InvokeEvent(kObjectEventBecameInvisible);
    EXPECT_EQ(fixture.calls, (std::vector<std::string>{"added", "adder", "remover"}));

    // Two identical pairs: removing one leaves the other.
    widget->AddEvent(&Recorder, kNext);
    widget->AddEvent(&Recorder, kNext);
    widget->RemoveEvent(&Recorder, kNext);
    EXPECT_TRUE(widget->HasEvent(&Recorder, kNext));
    widget->RemoveEvent(&Recorder, kNext);
    EXPECT_FALSE(widget->HasEvent(&Recorder, kNext));
    widget->RemoveEvent(&Recorder, kAdded);
    widget->RemoveEvent(&Recorder, kAdded);
    widget->RemoveEvent(&AddsOne, kAdder);
    widget->RemoveEvent(&RemovesNext, const_cast<char*>("remover"));
    EXPECT_EQ(widget->GetEventList(), nullptr);
    EXPECT_EQ(GetEventManager().GetLiveEntryCount(), live);
    g_Fixture = nullptr;
}

TEST_F(ObjectTest, ManagerTableSlotsAndTypes)
{
    const GameManagerTable& table = GetGameManagerTable();
    EXPECT_EQ(table.m_ExpectedTypes[kTagManagerSlot], TagManager::GetClassType());
    EXPECT_EQ(table.m_ExpectedTypes[kTolvoAnalyticsManagerSlot], FindTypeByName("TolvoAnalyticsManager"));
    EXPECT_EQ(table.m_ExpectedTypes[kTolvoAnalyticsManagerSlot], nullptr);
    EXPECT_FALSE(HasGameManagerAtIndex(kMonoManagerSlot));

    TagManager* manager = Make<TagManager>();
    Forget(manager);
    SetGameManagerByIndex(kTagManagerSlot, manager);
    SetGameManagerByIndex(kInputManagerSlot, manager);
    EXPECT_EQ(GetTagManager(), manager);
    EXPECT_EQ(GetGameManagerByIndexForward(kInputManagerSlot), manager);
    EXPECT_STREQ(manager->GetName(), "TagManager");
    manager->SetName("Other");
    EXPECT_STREQ(manager->GetName(), "TagManager");
    DeleteObject(manager);
    EXPECT_FALSE(HasGameManagerAtIndex(kTagManagerSlot));
    EXPECT_FALSE(HasGameManagerAtIndex(kInputManagerSlot));
}

TEST_F(ObjectTest, NamedObjectKeepsAnEqualName)
{
    TestWidget* widget = Make<TestWidget>();
    EXPECT_STREQ(widget->GetName(), "");
    widget->SetName("Crate of the north");
    const char* shared = widget->GetSharedName().c_str();
    widget->SetName("Crate of the north");
    EXPECT_EQ(widget->GetSharedName().c_str(), shared);
    widget->SetName("Barrel");
    EXPECT_STREQ(widget->GetName(), "Barrel");
}

TEST_F(ObjectTest, LargeRegistrationBatchesRegisterLikeOneByOne)
{
    // Past the size at which the batch is put in bucket order: two classes, and ids registered twice (the first
    // object under an id keeps it, in the map and in its class's set).
    const uint32_t widgetsBefore = Object::CountObjectsOfExactType(TestWidget::GetClassType()->GetRuntimeTypeIndex());
    const uint32_t gadgetsBefore = Object::CountObjectsOfExactType(TestGadget::GetClassType()->GetRuntimeTypeIndex());
    std::vector<Object*> batch;
    for (InstanceID i = 0; i < 6000; ++i)
    {
        const Type* type = i % 3 == 0 ? TestGadget::GetClassType() : TestWidget::GetClassType();
        batch.push_back(ProduceObject(type, type, 2000002 + 2 * i, kMemBaseObject, kCreateObjectFromNonMainThread));
    }
    std::vector<Object*> duplicates;
    for (InstanceID i = 0; i < 10; ++i)
        duplicates.push_back(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(),
                                           2000002 + 2 * 300 * i, kMemBaseObject, kCreateObjectFromNonMainThread));
    // A duplicate placed before its first holder in the batch takes the id instead.
    batch.insert(batch.begin() + 100, duplicates.begin(), duplicates.end());
    {
        ObjectMapAutoLock lock;
        Object::CacheTypesAndRegister(batch.data(), static_cast<uint32_t>(batch.size()));
    }
    m_Objects.insert(m_Objects.end(), batch.begin(), batch.end());

    auto sharesAnID = [&](InstanceID id) {
        return std::any_of(duplicates.begin(), duplicates.end(), [&](Object* d) { return d->GetInstanceID() == id; });
    };
    for (Object* object : batch)
    {
        const InstanceID id = object->GetInstanceID();
        const bool duplicate = std::find(duplicates.begin(), duplicates.end(), object) != duplicates.end();
        // The first 100 objects of the batch come before the duplicates, the rest after them.
        const bool firstInBatch = duplicate ? (id - 2000002) / 2 >= 100 : !sharesAnID(id) || (id - 2000002) / 2 < 100;
        EXPECT_EQ(FindInstanceIDInObjectMap(id) == object, firstInBatch) << id;
        EXPECT_EQ(object->GetCachedType(), object->GetType());
    }
    // Nine duplicates (widgets) took the ids of gadgets.
    EXPECT_EQ(Object::CountObjectsOfExactType(TestWidget::GetClassType()->GetRuntimeTypeIndex()), widgetsBefore + 4009);
    EXPECT_EQ(Object::CountObjectsOfExactType(TestGadget::GetClassType()->GetRuntimeTypeIndex()), gadgetsBefore + 1991);
}
