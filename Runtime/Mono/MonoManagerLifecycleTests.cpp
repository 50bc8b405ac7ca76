// The MonoManager as the engine's game manager, without the runtime: its class and slot, creation, clean-up
// and deletion as seen through GetMonoManagerOrNull, and its script list under reference remapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManagers.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

namespace
{
TestClassRegistration s_MonoScriptRegistration([] {
    if (!MonoScript::GetClassType()->IsRegistered())
        MonoScript::RegisterClass("Core");
});

int s_ProviderCalls = 0;
void CountingProvider(const CoreString&, CoreString&, CoreString&, int32_t, CoreString&, int32_t*, int32_t, int32_t)
{
    ++s_ProviderCalls;
}

class MonoManagerLifecycle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        ASSERT_EQ(nullptr, GetMonoManagerOrNull());
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
        DestroyMonoManager();
        LogTestCapture::ResetLogSettings();
    }
    MonoScript* MakeScript()
    {
        Object* object = ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        m_Objects.push_back(object);
        return static_cast<MonoScript*>(object);
    }
    std::vector<Object*> m_Objects;
};

// Maps ids through a table (ids not in it stay) and records each id with the flags it came with.
class TableRemap : public PPtrRemapFunctor
{
public:
    InstanceID Remap(InstanceID id, uint32_t metaFlags) override
    {
        seen.push_back({id, metaFlags});
        auto it = table.find(id);
        return it != table.end() ? it->second : id;
    }
    std::map<InstanceID, InstanceID> table;
    std::vector<std::pair<InstanceID, uint32_t>> seen;
};

std::vector<int32_t> IDs(const MonoManager& manager)
{
    const dynamic_array<int32_t>& ids = manager.GetScriptList().GetIDs();
    return std::vector<int32_t>(ids.begin(), ids.end());
}
} // namespace

TEST_F(MonoManagerLifecycle, IsTheGlobalManagerOfSlotFiveWithClassID116)
{
    const Type* type = FindTypeByName("MonoManager");
    ASSERT_EQ(MonoManager::GetClassType(), type);
    EXPECT_EQ(116, type->GetPersistentTypeID());
    EXPECT_TRUE(type->IsDerivedFrom(GlobalGameManager::GetClassType()));
    EXPECT_EQ(type, GetGameManagerTable().m_ExpectedTypes[kMonoManagerSlot]);

    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(manager, GetMonoManagerOrNull());
    EXPECT_EQ(manager, GetGameManagerByIndex(5));
    EXPECT_EQ(manager, &GetMonoManager());
    EXPECT_STREQ("MonoManager", manager->GetName());
    EXPECT_EQ(manager, FindInstanceIDInObjectMap(manager->GetInstanceID()));
    // A second request answers the manager that holds the slot.
    EXPECT_EQ(manager, CreateMonoManager());
    // Registering the manager that holds its slot is no conflict.
    LogTestCapture capture;
    RegisterGlobalGameManager(manager);
    EXPECT_TRUE(capture.EntriesOfType(kLogTypeError).empty());
    EXPECT_EQ(manager, GetMonoManagerOrNull());
}

TEST_F(MonoManagerLifecycle, CleanupLeavesTheSlotAndDropsTheScriptStackTraceProvider)
{
    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    LogTestCapture capture; // installed first: it resets the provider
    SetScriptStackTraceProvider(&CountingProvider);
    ErrorString("before the clean-up");
    const int callsBefore = s_ProviderCalls;
    EXPECT_GT(callsBefore, 0);

    manager->CleanupBeforeDestroy();
    EXPECT_EQ(nullptr, GetMonoManagerOrNull());
    EXPECT_EQ(nullptr, GetGameManagerByIndex(kMonoManagerSlot));
    ErrorString("after the clean-up");
    EXPECT_EQ(callsBefore, s_ProviderCalls);
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "after the clean-up"));
    DeleteObject(manager);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull());
}

TEST_F(MonoManagerLifecycle, DeletionWithoutCleanupStillEmptiesTheSlot)
{
    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    // Shutdown deletes managers directly: the slot must not keep a freed manager.
    DeleteObject(manager);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull());
    // A later manager takes the slot again; deleting an older one that no longer holds it leaves the slot.
    MonoManager* first = CreateMonoManager();
    Object* second = ProduceDefaultGameManager(MonoManager::GetClassType());
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, GetMonoManagerOrNull());
    DeleteObject(first);
    EXPECT_EQ(second, GetMonoManagerOrNull());
    DestroyMonoManager();
    EXPECT_EQ(nullptr, GetMonoManagerOrNull());
}

TEST_F(MonoManagerLifecycle, ReferenceRemappingReachesTheScriptList)
{
    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    MonoScript* a = MakeScript();
    MonoScript* b = MakeScript();
    MonoScript* c = MakeScript();
    for (MonoScript* script : {c, a, b})
        manager->GetScriptList().Add(script);
    const std::vector<int32_t> before = IDs(*manager);
    ASSERT_EQ(3u, before.size());

    struct Case
    {
        bool writeBack;
        uint32_t fieldFlags;
    };
    for (const Case& row : {Case{false, 0u}, Case{false, 0x40u}, Case{true, 0x40u}})
    {
        SCOPED_TRACE(row.writeBack ? "write back" : "collect only");
        TableRemap remap;
        // Reverses the order and folds two ids into one, so the list must be sorted and made unique again.
        remap.table = {{before[0], 9000}, {before[1], 8000}, {before[2], 8000}};
        PPtrRemapSerializer serializer(0, row.writeBack);
        serializer.SetFunctor(&remap);
        serializer.PushFieldFlags(row.fieldFlags);
        manager->VirtualSerialize(serializer);
        serializer.PopFieldFlags();

        const std::vector<std::pair<InstanceID, uint32_t>> expectedSeen = {
            {before[0], row.fieldFlags}, {before[1], row.fieldFlags}, {before[2], row.fieldFlags}};
        EXPECT_EQ(expectedSeen, remap.seen);
        if (row.writeBack)
            EXPECT_EQ((std::vector<int32_t>{8000, 9000}), IDs(*manager));
        else
            EXPECT_EQ(before, IDs(*manager));
    }
    // The list keeps working on the remapped ids.
    manager->GetScriptList().Add(a);
    manager->GetScriptList().Add(a);
    std::vector<int32_t> expected = {a->GetInstanceID(), 8000, 9000};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, IDs(*manager));
}

TEST_F(MonoManagerLifecycle, AnotherClassInTheSlotIsNoManager)
{
    Object* widget =
        ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault);
    m_Objects.push_back(widget);
    SetGameManagerByIndex(kMonoManagerSlot, widget);
    EXPECT_EQ(nullptr, GetMonoManagerOrNull());
    SetGameManagerByIndex(kMonoManagerSlot, nullptr);
}

namespace
{
void AppendInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}
void AppendName(std::vector<uint8_t>& bytes, const std::string& name)
{
    AppendInt32(bytes, static_cast<int32_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}
} // namespace

TEST_F(MonoManagerLifecycle, StoredListsRoundTripInTheirLayoutAndHostileCountsAreRefused)
{
    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    MonoScript* script = MakeScript();
    manager->GetScriptList().Add(script);
    dynamic_array<CoreString> names;
    names.push_back(CoreString("TolvoEngine.dll"));
    names.push_back(CoreString("Game.dll"));
    dynamic_array<int32_t> kinds;
    kinds.push_back(2);
    kinds.push_back(16);
    manager->SetAssemblyList(names, kinds);

    // m_Scripts: count, then per script the id and eight zero bytes; the names with their lengths, each
    // aligned; the kinds as raw int32 values.
    std::vector<uint8_t> expected;
    AppendInt32(expected, 1);
    AppendInt32(expected, script->GetInstanceID());
    AppendInt32(expected, 0);
    AppendInt32(expected, 0);
    AppendInt32(expected, 2);
    AppendName(expected, "TolvoEngine.dll");
    AppendName(expected, "Game.dll");
    AppendInt32(expected, 2);
    AppendInt32(expected, 2);
    AppendInt32(expected, 16);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*manager);
    ASSERT_EQ(expected, bytes);

    MonoScript* other = MakeScript();
    manager->GetScriptList().Add(other);
    manager->SetAssemblyList(dynamic_array<CoreString>(), dynamic_array<int32_t>());
    ASSERT_TRUE(ReadObjectBytes(*manager, bytes));
    EXPECT_EQ(std::vector<int32_t>{script->GetInstanceID()}, IDs(*manager));
    ASSERT_EQ(2u, manager->GetAssemblyNames().size());
    EXPECT_STREQ("Game.dll", manager->GetAssemblyNames()[1].c_str());
    EXPECT_EQ(16, manager->GetAssemblyTypes()[1]);

    // Counts beyond the bytes that exist: refused without reading past the end.
    struct Case
    {
        size_t countOffset;
        int32_t count;
    };
    const size_t namesCount = 16;
    const size_t kindsCount = expected.size() - 12;
    const Case cases[] = {{0, 0x7FFFFFFF}, {0, -1}, {namesCount, 0x40000000}, {namesCount + 4, 0x7FFFFFF0},
                          {kindsCount, 3}, {kindsCount, 0x7FFFFFFF}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> hostile = bytes;
        for (int i = 0; i < 4; ++i)
            hostile[c.countOffset + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.count) >> (8 * i));
        LogTestCapture capture;
        EXPECT_FALSE(ReadObjectBytes(*manager, hostile)) << c.countOffset << " " << c.count;
    }
}

TEST_F(MonoManagerLifecycle, TheTypeTreeDescribesVersionThreeAndTheConvertingReaderTakesTheLists)
{
    MonoManager* manager = CreateMonoManager();
    ASSERT_NE(nullptr, manager);
    MonoScript* script = MakeScript();
    manager->GetScriptList().Add(script);
    dynamic_array<CoreString> names;
    names.push_back(CoreString("TolvoEngine.dll"));
    dynamic_array<int32_t> kinds;
    kinds.push_back(4);
    manager->SetAssemblyList(names, kinds);

    TypeTree tree;
    BuildObjectTypeTree(*manager, tree, 0);
    EXPECT_EQ(3, tree.Root().GetNode().m_Version);
    struct Field
    {
        const char* name;
        const char* type;
        const char* element;
    };
    const Field fields[] = {{"m_Scripts", "set", "PPtr<MonoScript>"},
                            {"m_AssemblyNames", "vector", "string"},
                            {"m_AssemblyTypes", "vector", "int"}};
    TypeTreeIterator child = tree.Root().FirstChild();
    for (const Field& f : fields)
    {
        ASSERT_FALSE(child.IsNull()) << f.name;
        EXPECT_STREQ(f.name, child.Name());
        EXPECT_STREQ(f.type, child.Type());
        ASSERT_FALSE(child.ArrayElement().IsNull()) << f.name;
        EXPECT_STREQ(f.element, child.ArrayElement().Type()) << f.name;
        child = child.NextSibling();
    }
    EXPECT_TRUE(child.IsNull());

    const std::vector<uint8_t> bytes = WriteObjectBytes(*manager);
    manager->SetAssemblyList(dynamic_array<CoreString>(), dynamic_array<int32_t>());
    ASSERT_TRUE(ConvertingReadObjectBytes(*manager, tree, bytes));
    ASSERT_EQ(1u, manager->GetAssemblyNames().size());
    EXPECT_STREQ("TolvoEngine.dll", manager->GetAssemblyNames()[0].c_str());
    EXPECT_EQ(std::vector<int32_t>{4}, std::vector<int32_t>(manager->GetAssemblyTypes().begin(),
                                                             manager->GetAssemblyTypes().end()));
    EXPECT_EQ(std::vector<int32_t>{script->GetInstanceID()}, IDs(*manager));
}
