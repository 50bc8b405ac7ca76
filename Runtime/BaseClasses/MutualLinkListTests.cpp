#include "Runtime/BaseClasses/MutualLinkList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DeferredDelete.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"

namespace
{
// Every entry's partner points back at it.
void ExpectConsistent(const MutualLinkList& list)
{
    for (uint32_t i = 0; i < list.GetLinkCount(); ++i)
    {
        const MutualLinkList::Entry& entry = list.GetEntry(i);
        if (entry.reverseIndex == -1)
        {
            const MutualLink* link = static_cast<const MutualLink*>(entry.partner);
            EXPECT_EQ(link->GetList(), &list);
            EXPECT_EQ(link->GetIndex(), static_cast<int32_t>(i));
        }
        else
        {
            const MutualLinkList* partner = static_cast<const MutualLinkList*>(entry.partner);
            const MutualLinkList::Entry& back = partner->GetEntry(static_cast<uint32_t>(entry.reverseIndex));
            EXPECT_EQ(back.partner, &list);
            EXPECT_EQ(back.reverseIndex, static_cast<int32_t>(i));
        }
    }
}
}

TEST(MutualLinkList, ClearingOneSideKeepsTheOthersConsistent)
{
    MutualLinkList user(nullptr), assetA(nullptr), assetB(nullptr), other(nullptr);
    assetA.AddLink(other);
    assetA.AddLink(user);
    assetB.AddLink(user);
    assetB.AddLink(other);
    MutualLink single(nullptr);
    single.LinkTo(user);
    user.Clear();
    EXPECT_EQ(user.GetLinkCount(), 0u);
    EXPECT_EQ(single.GetList(), nullptr);
    EXPECT_EQ(single.GetIndex(), -1);
    EXPECT_EQ(assetA.GetLinkCount(), 1u);
    EXPECT_EQ(assetB.GetLinkCount(), 1u);
    ExpectConsistent(assetA);
    ExpectConsistent(assetB);
    ExpectConsistent(other);
}

TEST(MutualLinkList, LinkMovesAndRemovingTheLastEntryMovesNothing)
{
    MutualLinkList first(nullptr), second(nullptr), peer(nullptr);
    MutualLink a(nullptr), b(nullptr);
    first.AddLink(peer);
    a.LinkTo(first);
    b.LinkTo(first);
    a.LinkTo(second); // moves: first loses it, second gains it
    EXPECT_EQ(first.GetLinkCount(), 2u);
    EXPECT_EQ(second.GetLinkCount(), 1u);
    ExpectConsistent(first);
    ExpectConsistent(second);
    b.Unlink(); // b sits last in first
    EXPECT_EQ(first.GetLinkCount(), 1u);
    ExpectConsistent(first);
    ExpectConsistent(peer);
}

namespace
{
std::vector<std::string> g_Received;
std::map<Object*, MutualLinkList*> g_ListsByOwner;
Object* g_Clearer = nullptr;

void Receive(Object* receiver, int32_t, MessageData&)
{
    g_Received.push_back(receiver->GetName());
    if (receiver == g_Clearer)
        g_ListsByOwner[receiver]->Clear();
}
}

TEST(MutualLinkList, ReceiverClearingItsLinksDuringNotification)
{
    EnsureObjectModelForTests();
    // The notification goes through the global table: the test class handles a declared message.
    const MessageDescriptor& modified = kOnDidModifyMotion;
    GetMessageDispatchTable().RegisterHandler(TestWidget::GetClassType(), modified, &Receive, nullptr);
    GetMessageDispatchTable().CheckParameterTypes();

    std::vector<Object*> owners;
    std::vector<MutualLinkList*> lists;
    for (const char* name : {"u0", "u1", "u2", "u3"})
    {
        Object* owner = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                      kCreateObjectDefault);
        owner->SetName(name);
        owners.push_back(owner);
        lists.push_back(new MutualLinkList(owner));
        g_ListsByOwner[owner] = lists.back();
    }
    MutualLinkList asset(nullptr);
    for (MutualLinkList* list : lists)
        asset.AddLink(*list);
    // u2 clears its own list during the call (removing its link to the asset); the others are notified once.
    g_Clearer = owners[2];
    g_Received.clear();
    asset.SendMessageToLinked(modified);
    EXPECT_EQ(g_Received, (std::vector<std::string>{"u3", "u2", "u1", "u0"}));
    EXPECT_EQ(asset.GetLinkCount(), 3u);
    ExpectConsistent(asset);

    g_Clearer = nullptr;
    asset.Clear();
    for (size_t i = 0; i < owners.size(); ++i)
    {
        delete lists[i];
        DeleteObject(owners[i]);
    }
}

TEST(ModuleInterfaces, NullUntilInstalledAndAfterRemoval)
{
    EXPECT_EQ(GetPhysicsModuleInterface(), nullptr);
    EXPECT_EQ(GetVRDeviceInterface(), nullptr);
    EXPECT_EQ(GetAssetBundleModuleInterface(), nullptr);
    int storage = 0;
    PhysicsModuleInterface* installed = reinterpret_cast<PhysicsModuleInterface*>(&storage);
    SetPhysicsModuleInterface(installed);
    EXPECT_EQ(GetPhysicsModuleInterface(), installed);
    EXPECT_EQ(GetClothModuleInterface(), nullptr);
    SetPhysicsModuleInterface(nullptr);
    EXPECT_EQ(GetPhysicsModuleInterface(), nullptr);
}

namespace
{
struct RecordingItem : DeferredDeleteItem
{
    RecordingItem(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}
    void Execute() override
    {
        m_Log.push_back(m_Name);
        delete this;
    }
    std::vector<std::string>& m_Log;
    const char* m_Name;
};
}

TEST(DeferredDelete, ItemsRunAtTheEndOfTheFrameTheirBufferSays)
{
    std::vector<std::string> log;
    CreateDeferredDeleteQueues();
    // Frame N: one item for the next frame, one for this frame.
    QueueDeferredDelete(new RecordingItem(log, "next"), true);
    QueueDeferredDelete(new RecordingItem(log, "now"), false);
    ProcessDeferredDeletes(); // end of frame N
    EXPECT_EQ(log, std::vector<std::string>{"now"});
    ProcessDeferredDeletes(); // end of frame N + 1
    EXPECT_EQ(log, (std::vector<std::string>{"now", "next"}));
    ProcessDeferredDeletes();
    EXPECT_EQ(log.size(), 2u);

    // Shutdown runs whatever is queued in either buffer, once.
    QueueDeferredDelete(new RecordingItem(log, "a"), true);
    QueueDeferredDelete(new RecordingItem(log, "b"), false);
    DestroyDeferredDeleteQueues();
    EXPECT_EQ(log.size(), 4u);
    CreateDeferredDeleteQueues();
}
